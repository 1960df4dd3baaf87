// The image wizard: writes an img element from its source, size, spacing and border.
#pragma once

#include "ui/wizard_window.h"

class Timg_form : public WizardWindow
{
    Q_OBJECT
public:
    explicit Timg_form(QWidget *parent = nullptr);
};
