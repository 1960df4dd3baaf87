// The browser view.
#include "ui/browser_window.h"

#include "core/page_template.h"

#include <QCloseEvent>

using namespace Qt::StringLiterals;

namespace {
// Hosts a page view made by an installed factory and passes page requests on to it. show_page and
// navigate create the view on first use through page_view(), while stop_page and forget_place act
// on an existing one. The factory has to be set before the first page; until then those requests
// show nothing.
PageViewFactory installed_factory = nullptr;
}

void set_page_view_factory(PageViewFactory factory)
{
    installed_factory = factory;
}

Tbrowser_form::Tbrowser_form(QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(u"browser_form"_s);
    setWindowTitle(zarvik::document_caption({}));
    Bevel1 = new QFrame(this);
    Bevel1->setObjectName(u"Bevel1"_s);
    Bevel1->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    Bevel1->setGeometry(0, 0, 670, 440);
}

PageView *Tbrowser_form::page_view()
{
    if (!WebBrowser1 && installed_factory) {
        WebBrowser1 = installed_factory(this);
        WebBrowser1->setObjectName(u"WebBrowser1"_s);
        WebBrowser1->show();
        // The window may already have its final size, so no resize event would follow to place the
        // new view.
        FormResize();
    }
    return WebBrowser1;
}

void Tbrowser_form::show_page(const QByteArray &page, const QString &charset, const QUrl &document_url)
{
    // Counted even when there is no view to show the page; navigate does not count.
    ++pages_shown_;
    if (PageView *view = page_view())
        view->show_page(page, charset, document_url);
}

void Tbrowser_form::navigate(const QUrl &location)
{
    if (PageView *view = page_view())
        view->navigate(location);
}

void Tbrowser_form::stop_page()
{
    // Not page_view(), because stopping must not create the view.
    if (WebBrowser1)
        WebBrowser1->stop_page();
}

void Tbrowser_form::forget_place()
{
    if (WebBrowser1)
        WebBrowser1->forget_place();
}

void Tbrowser_form::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    FormResize();
}

void Tbrowser_form::FormResize()
{
    // The sunken frame fills the window; the page sits inside it.
    Bevel1->setGeometry(0, 0, width(), height());
    // At 670 by 440 the page gets 666 by 436.
    if (WebBrowser1)
        WebBrowser1->setGeometry(2, 2, width() - 4, height() - 4);
}

void Tbrowser_form::closeEvent(QCloseEvent *event)
{
    event->ignore(); // no close box; the view toggles decide what is shown
}
