// The document's open and save dialogs.
#include "ui/file_dialogs.h"

#include "core/file_dialog_filters.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QLineEdit>
#include <QLocale>
#include <QPointer>
#include <QScreen>
#include <QTreeView>

using namespace Qt::StringLiterals;

namespace {

// A file's size as a Russian file list writes it: "15 байт", "22 байта", "2,93 кБ", "300,00 МБ".
QString size_text(qint64 bytes)
{
    const QLocale russian(QLocale::Russian, QLocale::Russia);
    if (bytes >= 1024)
        return russian.formattedDataSize(bytes, 2, QLocale::DataSizeTraditionalFormat);
    // Qt has one word for bytes whatever the count ("байты"); the count asks for its own form.
    const qint64 last = bytes % 10;
    const bool few = last >= 2 && last <= 4 && (bytes % 100 < 12 || bytes % 100 > 14);
    return russian.toString(bytes) + (few ? u" байта"_s : u" байт"_s);
}

// Qt's file list writes sizes and dates in the system's locale, which follows LANG, and not in the
// program's: this writes them in Russian, as the rest of the dialog speaks.
class LocalisedFileList : public QIdentityProxyModel
{
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    QVariant data(const QModelIndex &index, int role) const override
    {
        constexpr int size_column = 1;
        constexpr int date_column = 3;
        const auto *files = qobject_cast<const QFileSystemModel *>(sourceModel());
        if (!files || role != Qt::DisplayRole ||
            (index.column() != size_column && index.column() != date_column))
            return QIdentityProxyModel::data(index, role);
        const QModelIndex source = mapToSource(index);
        if (index.column() == date_column)
            return QLocale(QLocale::Russian, QLocale::Russia)
                .toString(files->lastModified(source), QLocale::ShortFormat);
        return files->isDir(source) ? QString() : size_text(files->size(source));
    }
};

// The captions of the filters show as written, and the columns of the list fit at 1024 × 768.
void prepare_file_dialog(QFileDialog &dialog)
{
    dialog.setOption(QFileDialog::HideNameFilterDetails, true);
    const QSize screen = dialog.screen() ? dialog.screen()->availableSize() : QSize(1024, 768);
    dialog.resize(std::min(820, screen.width() - 40), std::min(520, screen.height() - 80));
    prepare_file_list(dialog);
}

// A name typed without an extension receives ".html", unless it names an existing file as it stands: a file
// without a dot, listed under "Все файлы (*.*)", opens as itself.
void add_suffix_to_missing_names_only(QFileDialog &dialog)
{
    auto *name = dialog.findChild<QLineEdit *>(u"fileNameEdit"_s);
    if (!name)
        return;
    auto choose_suffix = [&dialog, name] {
        const QFileInfo typed(dialog.directory(), name->text());
        dialog.setDefaultSuffix(typed.isFile() ? QString() : zarvik::default_suffix.toString());
    };
    QObject::connect(name, &QLineEdit::textChanged, &dialog, choose_suffix);
    QObject::connect(&dialog, &QFileDialog::directoryEntered, &dialog, choose_suffix);
}

QString run(QFileDialog &dialog, const QString &proposed, QString &filter)
{
    prepare_file_dialog(dialog);
    dialog.setDefaultSuffix(zarvik::default_suffix.toString());
    if (dialog.acceptMode() == QFileDialog::AcceptOpen)
        add_suffix_to_missing_names_only(dialog);
    if (!filter.isEmpty())
        dialog.selectNameFilter(filter);
    if (!proposed.isEmpty())
        dialog.selectFile(proposed);
    // The dialog stands over the strip, but the keys go back to the window they came from (the editor,
    // mostly), so that a keyboard user types on where they were.
    const QPointer<QWidget> active = QApplication::activeWindow();
    const int answer = dialog.exec();
    if (active && active->isVisible())
        active->activateWindow();
    if (answer != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    filter = dialog.selectedNameFilter();
    return dialog.selectedFiles().constFirst();
}

} // namespace

void prepare_file_list(QFileDialog &dialog)
{
    dialog.setProxyModel(new LocalisedFileList(&dialog));
    // The size, type and date columns as wide as what they show; the name takes the rest.
    if (auto *list = dialog.findChild<QTreeView *>(u"treeView"_s)) {
        QHeaderView *header = list->header();
        header->setStretchLastSection(false);
        header->setSectionResizeMode(QHeaderView::ResizeToContents);
        header->setSectionResizeMode(0, QHeaderView::Stretch);
    }
}

QString choose_file_to_open(QWidget *parent, const QString &proposed, QString &filter)
{
    QFileDialog dialog(parent);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilters(zarvik::name_filters(zarvik::open_dialog_filter()));
    return run(dialog, proposed, filter);
}

QString choose_file_to_save(QWidget *parent, const QString &proposed, QString &filter)
{
    QFileDialog dialog(parent);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilters(zarvik::name_filters(zarvik::save_dialog_filter()));
    return run(dialog, proposed, filter);
}
