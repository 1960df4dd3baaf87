// The page renderer of the browser view, on Qt WebEngine: a previewed page is written to a private copy that
// the engine loads as a file at its own speed, and what it embeds comes from the document's folder as a
// browser loads it. Other local documents are served at their own address on a private scheme.
#include "ui/web_view.h"

#include "core/preview_copy.h"
#include "core/recovery.h"
#include "core/text_codec.h"
#include "ui/page_places.h"
#include "ui/page_view.h"
#include "ui/preview_page.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QProgressBar>
#include <QVBoxLayout>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestInterceptor>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>
#include <QWebEngineUrlSchemeHandler>
#include <QWebEngineView>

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

// The previewed copy is loaded at a file: address with this host, which the engine reads as the local file
// but takes for an origin of its own: to it, the files beside the document (file: addresses without a host)
// are another origin's, so a canvas that draws their pictures cannot be read back.
const QString copy_host = u"copy.localhost"_s;

// The file: URL behind a page address.
QUrl file_address(const QUrl &address)
{
    QUrl file(u"file://"_s);
    file.setPath(address.path());
    file.setQuery(address.query());
    file.setFragment(address.fragment());
    return file;
}

zarvik::Charset charset_named(const QString &name)
{
    using zarvik::Charset;
    for (Charset charset : {Charset::Utf8, Charset::Windows1251, Charset::Latin1, Charset::Utf16LittleEndian,
                            Charset::Utf16BigEndian})
        if (zarvik::charset_name(charset) == name)
            return charset;
    return Charset::Utf8;
}

QByteArray html_content_type(const QString &charset)
{
    if (charset.isEmpty())
        return QByteArrayLiteral("text/html");
    return QByteArrayLiteral("text/html;charset=") + charset.toLatin1();
}

// Serves the documents shown at page addresses: the previewed page from the editor's bytes when no private
// copy could be written (any size, in the document's encoding), any other local document (a followed link,
// the help page) from its file.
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
//
// The previewed page is a copy standing at its document's path below a private folder (the copy root), so
// whatever it names relatively resolves below that folder: those requests go to the files beside the
// document, and documents reached there are shown at their page address like any other. Its page may embed
// local files, but it stands at the copy host, so every file it embeds is another origin's to it.
class LocalAccessGuard : public QWebEngineUrlRequestInterceptor
{
public:
    using QWebEngineUrlRequestInterceptor::QWebEngineUrlRequestInterceptor;

    void set_copy(const QString &root, const QString &copy)
    {
        copy_root_ = root;
        copy_ = copy;
    }

    void interceptRequest(QWebEngineUrlRequestInfo &info) override
    {
        const QUrl url = info.requestUrl();
        const bool page = on_page_scheme(url);
        if (!page && !url.isLocalFile())
            return; // remote: the engine's cross-origin rules apply as in any browser
        const QString path = page ? QString() : url.path(QUrl::FullyDecoded);
        const QString behind =
            page || copy_root_.isEmpty() ? QString() : zarvik::path_behind_copy(copy_root_, path);
        // The same file as an address without a host, beside the document for what stands below the root.
        QUrl local = page ? file_address(url) : url;
        local.setHost({});
        if (!behind.isEmpty())
            local.setPath(behind);
        switch (info.resourceType()) {
        case QWebEngineUrlRequestInfo::ResourceTypeMainFrame:
            if (!page && url.host() == copy_host && !copy_.isEmpty() && path == copy_)
                return; // the previewed copy itself
            [[fallthrough]];
        case QWebEngineUrlRequestInfo::ResourceTypeSubFrame:
            // A local document reached by a link is shown at its page address, under the same rules.
            if (!page)
                info.redirect(page_address(local));
            return;
        case QWebEngineUrlRequestInfo::ResourceTypeStylesheet:
        case QWebEngineUrlRequestInfo::ResourceTypeScript:
        case QWebEngineUrlRequestInfo::ResourceTypeImage:
        case QWebEngineUrlRequestInfo::ResourceTypeFontResource:
        case QWebEngineUrlRequestInfo::ResourceTypeMedia:
        case QWebEngineUrlRequestInfo::ResourceTypeObject:
        case QWebEngineUrlRequestInfo::ResourceTypeFavicon:
            // Embedded resources come from the file: address itself, which is another origin's both to a page
            // at a page address and to the copy.
            if (local != url)
                info.redirect(local);
            return;
        default:
            // XHR and fetch would hand a script the file's bytes; workers, beacons and prefetches have no
            // business with local files either.
            info.block(true);
            return;
        }
    }

private:
    QString copy_root_;
    QString copy_;
};

using preview_detail::PreviewPage;

class WebPageView : public PageView
{
public:
    explicit WebPageView(QWidget *parent)
        : PageView(parent), profile_(new QWebEngineProfile(this)), view_(new QWebEngineView(this)),
          progress_(new QProgressBar(this)), places_(this), copies_(zarvik::recovery_folder(), u"preview"_s)
    {
        // The profile has no storage name, so it is off the record: the preview leaves nothing on disk.
        profile_->installUrlSchemeHandler(page_scheme, &pages_);
        profile_->setUrlRequestInterceptor(&guard_);
        QWebEngineSettings *settings = profile_->settings();
        settings->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
        // Pictures and style sheets from the web load as for a local file in a browser; reading remote
        // responses stays under the engine's cross-origin rules.
        settings->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, true);
        page_ = new_page();
        view_->setPage(page_);

        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(view_);

        // Over the page's lower edge while a page loads: a large page takes a while.
        progress_->setObjectName(u"load_progress"_s);
        progress_->setRange(0, 100);
        progress_->setFormat(u"Загрузка страницы: %p %"_s);
        progress_->setAccessibleName(u"Загрузка страницы"_s);
        progress_->hide();
    }

    ~WebPageView() override
    {
        // The pages must go before their profile, and all before the handler and guard they use.
        delete view_;
        qDeleteAll(findChildren<PreviewPage *>(Qt::FindDirectChildrenOnly));
        delete profile_;
    }

    void show_page(const QByteArray &page, const QString &charset, const QUrl &document_url) override
    {
        QWebEnginePage *target = page_to_load();
        // The engine reads the copy in the document's encoding: a byte-order mark settles the Unicode ones
        // over any declaration; the single-byte ones are the page's default.
        target->settings()->setDefaultTextEncoding(charset);
        const QByteArray mark = zarvik::byte_order_mark_for(page, charset_named(charset));
        const zarvik::PrivateCopies::Written copy =
            document_url.isLocalFile() ? copies_.write(document_url.toLocalFile(), {mark, page})
                                       : zarvik::PrivateCopies::Written{{}, zarvik::FileError::CannotCreate};
        QUrl address;
        if (copy.error == zarvik::FileError::None) {
            // A file may embed local files, and at the copy host each of them is another origin's to it.
            target->settings()->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, true);
            guard_.set_copy(copies_.root(), copy.path);
            pages_.set_page({}, {}, {}); // nothing held in memory for it
            address = QUrl::fromLocalFile(copy.path);
            address.setHost(copy_host);
        } else {
            // No room for the copy: the page is served from memory at its document's address, more slowly.
            address = page_address(document_url);
            pages_.set_page(address.path(), page, charset);
        }
        start_load(target, u"page"_s, address);
    }

    void navigate(const QUrl &location) override
    {
        const QUrl address = page_address(location);
        start_load(page_to_load(), address.toString(), address);
    }

    void stop_page() override
    {
        replace_page();
        // A renderer for the next page starts while the user edits: a blank page runs nothing and binds the
        // renderer to no site, so the next document loads into it.
        page_->load(QUrl(u"about:blank"_s));
    }

    void forget_place() override { places_.forget(u"page"_s); }

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        PageView::resizeEvent(event);
        place_progress();
    }

private:
    void start_load(QWebEnginePage *page, const QString &place, const QUrl &address)
    {
        places_.follow(page, place, address);
        progress_->setValue(0);
        place_progress();
        progress_->show();
        progress_->raise();
        page->load(address);
    }

    void place_progress()
    {
        const int height = progress_->sizeHint().height();
        progress_->setGeometry(0, this->height() - height, qMin(width(), 320), height);
    }

    // A page that has shown a document is never loaded again. Its scripts may still run: one stuck in a loop
    // keeps the renderer from ever committing the next document, so the view would go on showing the old
    // page. A fresh page gets a renderer of its own.
    QWebEnginePage *page_to_load()
    {
        if (page_used_)
            replace_page();
        page_used_ = true;
        return page_;
    }

    // Ends the shown page with its scripts, timers and messages; deleting it frees its renderer process.
    void replace_page()
    {
        PreviewPage *old = page_;
        page_ = new_page();
        page_used_ = false;
        view_->setPage(page_);
        progress_->hide();
        PreviewPage::end(old);
    }

    PreviewPage *new_page()
    {
        auto *page = new PreviewPage(profile_, this);
        connect(page, &QWebEnginePage::loadProgress, progress_, &QProgressBar::setValue);
        connect(page, &QWebEnginePage::loadFinished, progress_, &QWidget::hide);
        return page;
    }

    PageSchemeHandler pages_;
    LocalAccessGuard guard_;
    QWebEngineProfile *profile_;
    QWebEngineView *view_;
    QProgressBar *progress_;
    PagePlaces places_;
    zarvik::PrivateCopies copies_;
    PreviewPage *page_ = nullptr;
    bool page_used_ = false;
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
