// The tables tag palette.
#include "ui/tables_panel.h"

using namespace Qt::StringLiterals;

// Only sets the palette's identity, title, size and object name; PaletteWindow supplies the rest.
Ttables_form::Ttables_form(QWidget *parent)
    : PaletteWindow(zarvik::PaletteId::Tables, u"Таблицы"_s, QSize(147, 80), parent)
{
    setObjectName(u"tables_form"_s);
}
