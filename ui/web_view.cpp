// The page renderer of the browser view, on Qt WebEngine.
#include "ui/web_view.h"

#include "ui/page_view.h"

#include <QCoreApplication>
#include <QVBoxLayout>
#include <QWebEngineView>
#include <unistd.h>

namespace {

class WebPageView : public PageView
{
public:
    explicit WebPageView(QWidget *parent)
        : PageView(parent)
        , view_(new QWebEngineView(this))
    {
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(view_);
    }

    void show_page(const QByteArray &page, const QString &charset, const QUrl &document_url) override
    {
        view_->setContent(page, QStringLiteral("text/html;charset=") + charset, document_url);
    }

    void navigate(const QUrl &location) override { view_->load(location); }

private:
    QWebEngineView *view_;
};

} // namespace

void prepare_web_engine()
{
    // The browser engine refuses to run as root with its sandbox on; ordinary users keep it.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    if (geteuid() == 0)
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
}

void install_web_page_view()
{
    set_page_view_factory([](QWidget *parent) -> PageView * { return new WebPageView(parent); });
}
