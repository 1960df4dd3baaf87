// The body wizard: writes a whole body element from colours, picture, title and margins.
#pragma once

#include "ui/wizard_window.h"

#include <QString>

class PictureDialog;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QToolButton;

class Tbody_form : public WizardWindow
{
    Q_OBJECT
public:
    explicit Tbody_form(QWidget *parent = nullptr);

    QLineEdit *pic_edit = nullptr;
    QToolButton *open_dialog_start_btn = nullptr;
    QComboBox *bg_color_box = nullptr, *text_color_box = nullptr, *link_color_box = nullptr,
              *visited_link_color_box = nullptr, *active_link_color_box = nullptr;
    QLineEdit *title_edit = nullptr, *id_edit = nullptr, *class_edit = nullptr, *left_margin_edit = nullptr,
              *top_margin_edit = nullptr;
    QCheckBox *watermark_check = nullptr;
    QPushButton *ok_btn = nullptr, *cancel_btn = nullptr;
    // Made on first use and kept, so it reopens where the last picture was chosen.
    PictureDialog *OpenPictureDialog1 = nullptr;

    // The saved document's path (empty while untitled): a picture chosen under its folder is written
    // relative to it.
    void set_document_path(const QString &path) { document_path_ = path; }

    void open_dialog_start_btnClick();
    void ok_btnClick();
    void cancel_btnClick();

private:
    QString document_path_;
};
