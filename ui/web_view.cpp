// The page renderer of the browser view, on Qt WebEngine: a previewed page is served at its document's own
// address on a private scheme, and what it embeds comes from the document's folder as a browser loads it.
#include "ui/web_view.h"

#include "core/text_codec.h"
#include "ui/page_view.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QVBoxLayout>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestInterceptor>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>
#include <QWebEngineUrlSchemeHandler>
#include <QWebEngineView>

#ifdef Q_OS_UNIX
#endif

using namespace Qt::StringLiterals;

namespace {

// Local documents are shown as "zarvik-page:" + their path. The engine resolves "pic.png" against that
// address to the document's folder, so the page needs no <base> added to the user's markup (which would
// change the page, and break one that has its own <base>).
const QByteArray page_scheme = QByteArrayLiteral("zarvik-page");

bool on_page_scheme(const QUrl &url)
{
    return url.scheme() == QLatin1StringView(page_scheme);
}

// The file: URL behind a page address.
QUrl file_address(const QUrl &address)
{
    QUrl file(u"file://"_s);
    file.setPath(address.path());
    file.setQuery(address.query());
    file.setFragment(address.fragment());
    return file;
}

QByteArray html_content_type(const QString &charset)
{
    if (charset.isEmpty())
        return QByteArrayLiteral("text/html");
    return QByteArrayLiteral("text/html;charset=") + charset.toLatin1();
}

// Serves the documents shown at page addresses: the previewed page from the editor's bytes (any size, in the
// document's encoding), any other local document (a followed link, the help page) from its file.
class PageSchemeHandler : public QWebEngineUrlSchemeHandler
{
public:
    using QWebEngineUrlSchemeHandler::QWebEngineUrlSchemeHandler;

    void set_page(const QString &path, const QByteArray &bytes, const QString &charset)
    {
        page_path_ = path;
        page_bytes_ = bytes;
        page_type_ = html_content_type(charset);
    }

    void requestStarted(QWebEngineUrlRequestJob *job) override
    {
        if (job->requestMethod() != "GET") {
            job->fail(QWebEngineUrlRequestJob::RequestDenied);
            return;
        }
        const QString path = job->requestUrl().path();
        if (path == page_path_) {
            auto *buffer = new QBuffer(job); // the job ends the buffer's life
            buffer->setData(page_bytes_);
            buffer->open(QIODevice::ReadOnly);
            job->reply(page_type_, buffer);
            return;
        }
        const QString local_path = file_address(job->requestUrl()).toLocalFile();
        if (!QFileInfo(local_path).isFile()) {
            job->fail(QWebEngineUrlRequestJob::UrlNotFound);
            return;
        }
        auto *file = new QFile(local_path, job);
        if (!file->open(QIODevice::ReadOnly)) {
            job->fail(QWebEngineUrlRequestJob::RequestDenied);
            return;
        }
        const QMimeType type = QMimeDatabase().mimeTypeForFile(local_path);
        if (!type.inherits(u"text/html"_s)) {
            job->reply(type.name().toLatin1(), file);
            return;
        }
        // Another page of the site: read in the encoding the editor would open it in.
        auto *buffer = new QBuffer(job);
        buffer->setData(file->readAll());
        buffer->open(QIODevice::ReadOnly);
        const zarvik::TextEncoding encoding = zarvik::detect_encoding(buffer->data());
        job->reply(html_content_type(zarvik::charset_name(encoding.charset)), buffer);
    }

private:
    QString page_path_;
    QByteArray page_bytes_;
    QByteArray page_type_;
};

// Gives a local page what a browser gives a local file and no more. Each local document has an opaque
// origin (file access from local content is off), so it cannot read frames or pictures of other files; the
// engine would still let it read any file by XHR, so every request that hands a script a local file's
// contents is refused here. Embedded resources at page addresses are loaded from the file: URL itself, which
// the engine treats as another origin's (a canvas that draws such a picture cannot be read back).
class LocalAccessGuard : public QWebEngineUrlRequestInterceptor
{
public:
    using QWebEngineUrlRequestInterceptor::QWebEngineUrlRequestInterceptor;

    void interceptRequest(QWebEngineUrlRequestInfo &info) override
    {
        const QUrl url = info.requestUrl();
        const bool page = on_page_scheme(url);
        if (!page && !url.isLocalFile())
            return; // remote: the engine's cross-origin rules apply as in any browser
        switch (info.resourceType()) {
        case QWebEngineUrlRequestInfo::ResourceTypeMainFrame:
        case QWebEngineUrlRequestInfo::ResourceTypeSubFrame:
            // A local document reached by a file: link is shown at its page address, under the same rules.
            if (!page)
                info.redirect(page_address(url));
            return;
        case QWebEngineUrlRequestInfo::ResourceTypeStylesheet:
        case QWebEngineUrlRequestInfo::ResourceTypeScript:
        case QWebEngineUrlRequestInfo::ResourceTypeImage:
        case QWebEngineUrlRequestInfo::ResourceTypeFontResource:
        case QWebEngineUrlRequestInfo::ResourceTypeMedia:
        case QWebEngineUrlRequestInfo::ResourceTypeObject:
        case QWebEngineUrlRequestInfo::ResourceTypeFavicon:
            if (page)
                info.redirect(file_address(url));
            return;
        default:
            // XHR and fetch would hand a script the file's bytes; workers, beacons and prefetches have no
            // business with local files either.
            info.block(true);
            return;
        }
    }
};

class WebPageView : public PageView
{
public:
    explicit WebPageView(QWidget *parent)
        : PageView(parent), profile_(new QWebEngineProfile(this)), view_(new QWebEngineView(this))
    {
        // The profile has no storage name, so it is off the record: the preview leaves nothing on disk.
        profile_->installUrlSchemeHandler(page_scheme, &pages_);
        profile_->setUrlRequestInterceptor(&guard_);
        QWebEngineSettings *settings = profile_->settings();
        settings->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
        // Pictures and style sheets from the web load as for a local file in a browser; reading remote
        // responses stays under the engine's cross-origin rules.
        settings->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, true);
        view_->setPage(new QWebEnginePage(profile_, view_));

        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(view_);
    }

    ~WebPageView() override
    {
        // The page must go before its profile, and both before the handler and guard they use.
        delete view_;
        delete profile_;
    }

    void show_page(const QByteArray &page, const QString &charset, const QUrl &document_url) override
    {
        const QUrl address = page_address(document_url);
        pages_.set_page(address.path(), page, charset);
        view_->load(address);
    }

    void navigate(const QUrl &location) override { view_->load(page_address(location)); }

private:
    PageSchemeHandler pages_;
    LocalAccessGuard guard_;
    QWebEngineProfile *profile_;
    QWebEngineView *view_;
};

} // namespace

QUrl page_address(const QUrl &file_url)
{
    if (!file_url.isLocalFile())
        return file_url;
    QUrl address;
    address.setScheme(QString::fromLatin1(page_scheme));
    address.setPath(file_url.path());
    address.setQuery(file_url.query());
    address.setFragment(file_url.fragment());
    return address;
}

void register_page_scheme()
{
    if (!QWebEngineUrlScheme::schemeByName(page_scheme).name().isEmpty())
        return;
    QWebEngineUrlScheme scheme(page_scheme);
    // Path syntax: no host, the path is the file's. Local, so the page may embed local files as a local file
    // may; secure, so it is a secure context like a file: page.
    scheme.setSyntax(QWebEngineUrlScheme::Syntax::Path);
    scheme.setFlags(QWebEngineUrlScheme::SecureScheme | QWebEngineUrlScheme::LocalScheme |
                    QWebEngineUrlScheme::LocalAccessAllowed);
    QWebEngineUrlScheme::registerScheme(scheme);
}

PageView *create_web_page_view(QWidget *parent)
{
    return new WebPageView(parent);
}
