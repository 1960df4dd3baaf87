// The fonts tag palette: headings, font size steps, bold, italic, superscript and subscript.
#pragma once

#include "ui/palette_window.h"

class Tfonts_form : public PaletteWindow
{
    Q_OBJECT
public:
    explicit Tfonts_form(QWidget *parent = nullptr);
};
