// The general tag palette.
#include "ui/common_panel.h"

using namespace Qt::StringLiterals;

// Passes a palette id, caption and size to PaletteWindow, adding an object name.
Tcommon_form::Tcommon_form(QWidget *parent)
    : PaletteWindow(zarvik::PaletteId::Common, u"Общие"_s, QSize(150, 111), parent)
{
    setObjectName(u"common_form"_s);
}
