// The document's open and save dialogs.
#pragma once

class QFileDialog;
class QString;
class QWidget;

// Runs the open dialog proposing `proposed`; the chosen path, or empty when cancelled. `filter` holds the
// filter chosen at the last accepted run, and takes this run's when accepted.
QString choose_file_to_open(QWidget *parent, const QString &proposed, QString &filter);

// The same for the save dialog, which asks before replacing an existing file and adds ".html" to a bare name.
QString choose_file_to_save(QWidget *parent, const QString &proposed, QString &filter);

// The dialog's file list writes sizes and dates in Russian whatever LANG says (Qt's list asks the system's
// locale, not the program's), and its columns fit what they show, the name taking the rest of the width.
void prepare_file_list(QFileDialog &dialog);
