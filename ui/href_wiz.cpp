// The link wizard
#include "ui/href_wiz.h"

using namespace Qt::StringLiterals;

Thref_form::Thref_form(QWidget *parent)
    : WizardWindow(u"Ссылка"_s, QSize(455, 258), QPoint(145, 89), parent)
{
    setObjectName(u"href_form"_s);
}
