// The link wizard: writes a link to an address or a named anchor.
#pragma once

#include "ui/wizard_window.h"

class Thref_form : public WizardWindow
{
    Q_OBJECT
public:
    explicit Thref_form(QWidget *parent = nullptr);
};
