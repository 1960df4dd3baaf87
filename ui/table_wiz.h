// The table wizard: writes the skeleton of a whole table.
#pragma once

#include "ui/wizard_window.h"

class Ttable_form : public WizardWindow
{
    Q_OBJECT
public:
    explicit Ttable_form(QWidget *parent = nullptr);
};
