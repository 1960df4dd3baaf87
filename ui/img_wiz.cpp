// The image wizard
#include "ui/img_wiz.h"

using namespace Qt::StringLiterals;

Timg_form::Timg_form(QWidget *parent)
    : WizardWindow(u"Рисунок"_s, QSize(488, 223), QPoint(145, 89), parent)
{
    setObjectName(u"img_form"_s);
}
