// The general tag palette: paragraph, spaces, breaks, alignment, and the body, link and image wizards.
#pragma once

#include "ui/palette_window.h"

class Tcommon_form : public PaletteWindow
{
    Q_OBJECT
public:
    explicit Tcommon_form(QWidget *parent = nullptr);
};
