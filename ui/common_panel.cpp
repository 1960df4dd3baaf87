// The general tag palette.
#include "ui/common_panel.h"

#include "ui/body_wiz.h"
#include "ui/forms.h"
#include "ui/href_wiz.h"
#include "ui/img_wiz.h"

using namespace Qt::StringLiterals;

Tcommon_form::Tcommon_form(QWidget *parent)
    : PaletteWindow(zarvik::PaletteId::Common, u"Общие"_s, QSize(150, 111), parent)
{
    setObjectName(u"common_form"_s);
}

void Tcommon_form::open_wizard(zarvik::ButtonAction action)
{
    switch (action) {
    case zarvik::ButtonAction::BodyWizard:
        // Only made visible: an open body wizard is not brought to the front.
        body_form->show();
        break;
    case zarvik::ButtonAction::LinkWizard:
        href_form->show();
        href_form->raise();
        href_form->activateWindow();
        break;
    case zarvik::ButtonAction::ImageWizard:
        img_form->show();
        img_form->raise();
        img_form->activateWindow();
        break;
    default:
        break;
    }
}
