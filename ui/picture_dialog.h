// The picture-file dialog of the body and image wizards: formats Qt reads, a preview beside the list.
#pragma once

#include <QFileDialog>
#include <QStringList>

class QLabel;

class PictureDialog : public QFileDialog
{
    Q_OBJECT
public:
    explicit PictureDialog(QWidget *parent = nullptr);

    // "Все рисунки (*.bmp *.jpeg ...)" first, then one filter per readable format, in the reader's order.
    static QStringList picture_filters();

    // Runs modally; the chosen file's full path, or an empty string when cancelled.
    QString run();

    QLabel *preview() const { return preview_; }
    QLabel *picture_size() const { return picture_size_; }

protected:
    void done(int result) override;

private:
    void show_preview(const QString &path);

    QLabel *preview_;
    QLabel *picture_size_;
    QString previewed_path_;
};
