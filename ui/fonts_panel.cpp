// The fonts tag palette.
#include "ui/fonts_panel.h"

using namespace Qt::StringLiterals;

// Leaves all behaviour to PaletteWindow, giving it an id, caption and size.
Tfonts_form::Tfonts_form(QWidget *parent)
    : PaletteWindow(zarvik::PaletteId::Fonts, u"Шрифты"_s, QSize(131, 112), parent)
{
    setObjectName(u"fonts_form"_s);
}
