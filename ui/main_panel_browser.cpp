// The strip's "Открыть в браузере": the page as it stands now, in the desktop's own browser.
#include "core/preview_copy.h"
#include "core/preview_paths.h"
#include "core/recovery.h"
#include "ui/edit_window.h"
#include "ui/error_box.h"
#include "ui/form_controls.h"
#include "ui/main_panel.h"

#include <QAction>
#include <QDesktopServices>
#include <QFileInfo>
#include <QMenu>
#include <QUrl>

using namespace Qt::StringLiterals;

void Tmain_form::build_browser_items()
{
    T_inbrowser = add_menu_item(mmT, "T_inbrowser", u"Открыть в бра&узере"_s);
    connect(T_inbrowser, &QAction::triggered, this, &Tmain_form::T_inbrowserClick);
}

void Tmain_form::T_inbrowserClick()
{
    QUrl address;
    if (!untitled_ && !editor_->modified() && QFileInfo::exists(document_path_) &&
        !zarvik::changed_by_others(document_path_, disk_stamp_)) {
        // The file holds the page as it stands.
        address = QUrl::fromLocalFile(document_path_);
    } else {
        // A private copy of the text, which names the document's address as its base, so that its pictures
        // and styles are found beside the document. UTF-8, marked so before any declaration of the page's.
        const QString document = zarvik::preview_document_path(document_path_, start_folder_);
        const QByteArray page =
            zarvik::with_base_address(editor_->document_text().to_utf8_crlf(), QUrl::fromLocalFile(document));
        if (!browser_copies_)
            browser_copies_ =
                std::make_unique<zarvik::PrivateCopies>(zarvik::recovery_folder(), u"browser"_s);
        const zarvik::PrivateCopies::Written copy =
            browser_copies_->write(document, {QByteArrayLiteral("\xEF\xBB\xBF"), page});
        if (copy.error != zarvik::FileError::None) {
            show_error(zarvik::file_error_message(
                           copy.error, zarvik::preview_copy_path(browser_copies_->root(), document)),
                       this);
            return;
        }
        address = QUrl::fromLocalFile(copy.path);
    }
    if (!QDesktopServices::openUrl(address))
        show_error(
            u"Не удалось открыть страницу в браузере: в системе не настроен браузер для веб-страниц."_s,
            this);
}
