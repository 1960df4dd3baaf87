// What the tests of the preview share: a page put into the editor, the shown page's view, a script's value in
// it, and a start folder of each test function's own.
#pragma once

#include "core/document_loading.h"
#include "ui/browser_window.h"
#include "ui/edit_window.h"
#include "ui/forms.h"
#include "ui/web_view.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QVariant>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <memory>
#include <optional>

namespace zarvik_test {

// A crashed or stuck renderer never answers: every wait ends, under the minute a test function may take.
constexpr int engine_timeout = 20000;

// Puts a document into the editor as opening a file of these bytes would, without a file name.
inline void load_bytes(const QByteArray &bytes)
{
    zarvik::LoadedDocument loaded = zarvik::decode_document(bytes);
    window_form->set_encoding(loaded.encoding, loaded.declaration);
    window_form->load_text(loaded.text, std::move(loaded.utf8_crlf));
}

// The browser window's web view; null until the first page was asked for.
inline QWebEngineView *shown_web_view()
{
    return browser_form->WebBrowser1 ? browser_form->WebBrowser1->findChild<QWebEngineView *>() : nullptr;
}

// The value of a script in the shown page, or an invalid QVariant when the renderer does not answer.
inline QVariant evaluate_in_page(const QString &script, int timeout = engine_timeout)
{
    QWebEngineView *view = shown_web_view();
    if (!view)
        return {};
    auto answer = std::make_shared<std::optional<QVariant>>();
    view->page()->runJavaScript(script, [answer](const QVariant &value) { *answer = value; });
    if (!QTest::qWaitFor([&] { return answer->has_value(); }, timeout))
        return {};
    return **answer;
}

// Each test function starts in a folder of its own: an untitled page resolves there and Help looks there.
class StartFolder
{
public:
    [[nodiscard]] bool enter()
    {
        folder_ = std::make_unique<QTemporaryDir>();
        if (!folder_->isValid())
            return false;
        path_ = QFileInfo(folder_->path()).canonicalFilePath();
        return QDir::setCurrent(path_);
    }
    void leave()
    {
        QDir::setCurrent(QDir::tempPath());
        folder_.reset();
    }
    const QString &path() const { return path_; }

private:
    std::unique_ptr<QTemporaryDir> folder_;
    QString path_;
};

} // namespace zarvik_test
