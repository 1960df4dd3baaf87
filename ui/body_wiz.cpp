// The body wizard
#include "ui/body_wiz.h"

using namespace Qt::StringLiterals;

Tbody_form::Tbody_form(QWidget *parent)
    : WizardWindow(u"Тело"_s, QSize(467, 395), QPoint(261, 152), parent)
{
    setObjectName(u"body_form"_s);
}
