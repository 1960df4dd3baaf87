// What the four wizards share: a tool window without caption buttons, of fixed client size, opening at
// its design position; its own buttons hide it.
#pragma once

#include <QWidget>

class WizardWindow : public QWidget
{
    Q_OBJECT
public:
    WizardWindow(const QString &caption, QSize client_size, QPoint position, QWidget *parent);

protected:
    void closeEvent(QCloseEvent *event) override;
};
