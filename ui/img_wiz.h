// The image wizard: writes an img element from its source, size, spacing and border.
#pragma once

#include "ui/wizard_window.h"

#include <QString>

class PictureDialog;
class QComboBox;
class QLineEdit;
class QPushButton;
class QToolButton;
class UpDown;

class Timg_form : public WizardWindow
{
    Q_OBJECT
public:
    explicit Timg_form(QWidget *parent = nullptr);

    QLineEdit *source_edit = nullptr;
    QToolButton *opendlg_btn = nullptr;
    QLineEdit *alt_edit = nullptr, *width_edit = nullptr, *height_edit = nullptr, *vspace_edit = nullptr,
              *hspace_edit = nullptr;
    // Read-only: only UpDown1 (its arrows, or Up and Down in the field) changes it, within 0 to 10.
    QLineEdit *border_edit = nullptr;
    UpDown *UpDown1 = nullptr;
    QComboBox *align_box = nullptr;
    QPushButton *ok_btn = nullptr, *cancel_btn = nullptr;
    PictureDialog *OpenPictureDialog1 = nullptr;

    // The saved document's path (empty while untitled): a picture chosen under its folder is written
    // relative to it.
    void set_document_path(const QString &path) { document_path_ = path; }

    // Every showing starts from the initial values.
    void FormShow() override;
    void opendlg_btnClick();
    void ok_btnClick();
    void cancel_btnClick();

private:
    QString document_path_;
};
