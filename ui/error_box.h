// The application's error box: one place shows every failure the program reports.
#pragma once

class QString;
class QWidget;

// Title = the program's name, error icon, OK; a full stop is added when the message lacks one.
void show_error(const QString &message, QWidget *parent = nullptr);
