// The link wizard: writes a link to an address or a named anchor.
#pragma once

#include "ui/wizard_window.h"

class QLineEdit;
class QPushButton;

class Thref_form : public WizardWindow
{
    Q_OBJECT
public:
    explicit Thref_form(QWidget *parent = nullptr);

    QLineEdit *adress_edit = nullptr, *target_edit = nullptr, *name_edit = nullptr, *title_edit = nullptr,
              *id_edit = nullptr, *class_edit = nullptr, *describe_edit = nullptr;
    QPushButton *ok_btn = nullptr, *cancel_btn = nullptr;

    // Every showing starts from empty fields.
    void FormShow() override;
    // An address and an anchor name exclude each other: while one holds text the other field is hidden.
    void adress_editChange();
    void name_editChange();
    void ok_btnClick();
    void cancel_btnClick();
};
