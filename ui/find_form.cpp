// The find window.
#include "ui/find_form.h"

using namespace Qt::StringLiterals;

Tfind1::Tfind1(QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(u"find1"_s);
    setWindowTitle(u"Поиск"_s);
    setFixedSize(293, 71);
    move(526, 305);
}
