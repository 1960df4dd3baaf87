// The picture-file dialog with a preview.
#include "ui/picture_dialog.h"

#include "ui/file_dialogs.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QFileInfo>
#include <QGridLayout>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QScreen>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

constexpr int preview_side = 160;

} // namespace

PictureDialog::PictureDialog(QWidget *parent)
    : QFileDialog(parent), preview_(new QLabel), picture_size_(new QLabel)
{
    setObjectName(u"OpenPictureDialog1"_s);
    // The system's own dialog cannot take the preview pane.
    setOption(QFileDialog::DontUseNativeDialog);
    setAcceptMode(QFileDialog::AcceptOpen);
    setFileMode(QFileDialog::ExistingFile);
    setNameFilters(picture_filters());
    prepare_file_list(*this);
    // Wide enough for the list's four columns beside the preview at 1024 × 768.
    resize(std::min(900, screen() ? screen()->availableSize().width() - 40 : 900), 520);

    preview_->setObjectName(u"preview"_s);
    preview_->setFixedSize(preview_side, preview_side);
    preview_->setAlignment(Qt::AlignCenter);
    preview_->setFrameShape(QFrame::StyledPanel);
    picture_size_->setObjectName(u"picture_size"_s);
    picture_size_->setAlignment(Qt::AlignCenter);
    auto *pane = new QWidget;
    auto *pane_layout = new QVBoxLayout(pane);
    pane_layout->setContentsMargins(0, 0, 0, 0);
    pane_layout->addWidget(picture_size_);
    pane_layout->addWidget(preview_);
    pane_layout->addStretch();
    // The widget-based dialog lays itself out on a grid: the list is in row 1, beside it goes the preview.
    if (auto *grid = qobject_cast<QGridLayout *>(layout()))
        grid->addWidget(pane, 1, grid->columnCount(), 1, 1);
    connect(this, &QFileDialog::currentChanged, this, &PictureDialog::show_preview);
    // Clicking in the list and typing a name both end up in the name field; the current item may not move.
    if (auto *file_name = findChild<QLineEdit *>(u"fileNameEdit"_s))
        connect(file_name, &QLineEdit::textChanged, this, [this] { show_preview(selectedFiles().value(0)); });
}

void PictureDialog::done(int result)
{
    QFileDialog::done(result);
    // Enter pressed while the name's completion list is open closes the dialog but not the list, and this
    // dialog lives on between runs: the list would stay on the screen.
    if (auto *file_name = findChild<QLineEdit *>(u"fileNameEdit"_s))
        if (QCompleter *completer = file_name->completer())
            completer->popup()->hide();
}

QStringList PictureDialog::picture_filters()
{
    QStringList all_patterns;
    QStringList filters;
    for (const QByteArray &format : QImageReader::supportedImageFormats()) {
        const QString suffix = QString::fromLatin1(format).toLower();
        const QString pattern = u"*."_s + suffix;
        all_patterns.append(pattern);
        filters.append(suffix.toUpper() + u" ("_s + pattern + u')');
    }
    filters.prepend(u"Все рисунки ("_s + all_patterns.join(u' ') + u')');
    return filters;
}

QString PictureDialog::run()
{
    show_preview(selectedFiles().value(0));
    const int result = exec();
    // Window managers hand the keyboard to whichever window they like once a dialog closes (the editor,
    // the strip); the next keys belong in the wizard that asked for the picture.
    if (QWidget *owner = parentWidget()) {
        owner->window()->raise();
        owner->window()->activateWindow();
    }
    if (result != QDialog::Accepted)
        return QString();
    const QStringList chosen = selectedFiles();
    return chosen.isEmpty() ? QString() : QFileInfo(chosen.first()).absoluteFilePath();
}

void PictureDialog::show_preview(const QString &path)
{
    if (path == previewed_path_)
        return;
    previewed_path_ = path;
    preview_->clear();
    picture_size_->clear();
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return;
    QImageReader reader(path);
    reader.setAutoTransform(true);
    const QSize full = reader.size();
    if (!full.isValid())
        return;
    picture_size_->setText(u"%1 × %2"_s.arg(full.width()).arg(full.height()));
    // Decoding straight at the preview's size keeps a large picture from being read whole.
    if (full.width() > preview_side || full.height() > preview_side)
        reader.setScaledSize(full.scaled(preview_side, preview_side, Qt::KeepAspectRatio));
    const QImage image = reader.read();
    if (!image.isNull())
        preview_->setPixmap(QPixmap::fromImage(image));
}
