// The document's open and save dialogs.
#include "ui/file_dialogs.h"

#include "core/file_dialog_filters.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QLocale>
#include <QPointer>
#include <QScreen>
#include <QTreeView>

using namespace Qt::StringLiterals;

namespace {

// Qt's file list writes sizes and dates in the system's locale, which follows LANG, and not in the
// program's: this writes them in the program's default locale, as the rest of the dialog speaks.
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
            return QLocale().toString(files->lastModified(source), QLocale::ShortFormat);
        return files->isDir(source) ? QString() : QLocale().formattedDataSize(files->size(source));
    }
};

// The captions of the filters show as written, and the columns of the list fit at 1024 × 768.
void prepare_file_dialog(QFileDialog &dialog)
{
    dialog.setOption(QFileDialog::HideNameFilterDetails, true);
    dialog.setProxyModel(new LocalisedFileList(&dialog));
    const QSize screen = dialog.screen() ? dialog.screen()->availableSize() : QSize(1024, 768);
    dialog.resize(std::min(820, screen.width() - 40), std::min(520, screen.height() - 80));
    // The size, type and date columns as wide as what they show; the name takes the rest.
    if (auto *list = dialog.findChild<QTreeView *>(u"treeView"_s)) {
        QHeaderView *header = list->header();
        header->setStretchLastSection(false);
        header->setSectionResizeMode(QHeaderView::ResizeToContents);
        header->setSectionResizeMode(0, QHeaderView::Stretch);
    }
}

QString run(QFileDialog &dialog, const QString &proposed, QString &filter)
{
    prepare_file_dialog(dialog);
    dialog.setDefaultSuffix(zarvik::default_suffix.toString());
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
    dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
    dialog.setNameFilters(zarvik::name_filters(zarvik::save_dialog_filter()));
    return run(dialog, proposed, filter);
}
