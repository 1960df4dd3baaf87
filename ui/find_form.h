// The find window: selects the first occurrence of a typed string in the editor's text.
#pragma once

#include <QWidget>

class Tfind1 : public QWidget
{
    Q_OBJECT
public:
    explicit Tfind1(QWidget *parent = nullptr);
};
