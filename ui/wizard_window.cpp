// Wizard windows.
#include "ui/wizard_window.h"

#include <QCloseEvent>

WizardWindow::WizardWindow(const QString &caption, QSize client_size, QPoint position, QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setWindowTitle(caption);
    setFixedSize(client_size);
    move(position);
}

void WizardWindow::closeEvent(QCloseEvent *event)
{
    // Closing only hides; the instance and (for the body wizard) its values stay.
    QWidget::closeEvent(event);
}
