// The body wizard: writes a whole body element from colours, picture, title and margins.
#pragma once

#include "ui/wizard_window.h"

class Tbody_form : public WizardWindow
{
    Q_OBJECT
public:
    explicit Tbody_form(QWidget *parent = nullptr);
};
