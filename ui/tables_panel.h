// The tables tag palette: table, row, cell, header and caption tags, and the table wizard.
#pragma once

#include "ui/palette_window.h"

class Ttables_form : public PaletteWindow
{
    Q_OBJECT
public:
    explicit Ttables_form(QWidget *parent = nullptr);
};
