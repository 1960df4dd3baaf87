// The tables tag palette.
#include "ui/tables_panel.h"

#include "ui/forms.h"
#include "ui/table_wiz.h"

using namespace Qt::StringLiterals;

Ttables_form::Ttables_form(QWidget *parent)
    : PaletteWindow(zarvik::PaletteId::Tables, u"Таблицы"_s, QSize(147, 80), parent)
{
    setObjectName(u"tables_form"_s);
}

void Ttables_form::open_wizard(zarvik::ButtonAction action)
{
    if (action != zarvik::ButtonAction::TableWizard)
        return;
    table_form->show();
    table_form->raise();
    table_form->activateWindow();
}
