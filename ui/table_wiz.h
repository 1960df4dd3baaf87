// The table wizard: writes the skeleton of a whole table.
#pragma once

#include "ui/wizard_window.h"

class QComboBox;
class QLineEdit;
class QPushButton;
class UpDown;

class Ttable_form : public WizardWindow
{
    Q_OBJECT
public:
    explicit Ttable_form(QWidget *parent = nullptr);

    // The three fields take typing as well as their arrows (0 to 100).
    QLineEdit *row_edit = nullptr, *column_edit = nullptr, *border_width_edit = nullptr;
    UpDown *UpDown1 = nullptr, *UpDown2 = nullptr, *UpDown3 = nullptr;
    QComboBox *bgcolor_box = nullptr, *border_color_box = nullptr;
    QPushButton *ok_btn = nullptr, *cancel_btn = nullptr;

    // Every showing starts from zero counts and unset colours.
    void FormShow() override;
    // Too large a table is refused with a message; the wizard stays open with its values.
    void ok_btnClick();
    void cancel_btnClick();
};
