// The table wizard
#include "ui/table_wiz.h"

using namespace Qt::StringLiterals;

Ttable_form::Ttable_form(QWidget *parent)
    : WizardWindow(u"Разметчик таблиц"_s, QSize(265, 217), QPoint(427, 101), parent)
{
    setObjectName(u"table_form"_s);
}
