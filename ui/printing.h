// Printing the document's source text in the editor's font, and the printer set-up.
#pragma once

#include <QString>

class QColor;
class QFont;
class EditorView;
class QPrinter;
class QWidget;

// Runs the print dialog on the program's printer and prints every line of `editor` in its current font and
// text colour, each page's foot naming `document_name`. Cancelling prints nothing; a failure is shown in the
// error box.
void print_editor_text(QWidget *parent, EditorView *editor, const QString &document_name);
// Runs the page and printer set-up on the same printer, so its choices hold for the next printout.
void set_up_printer(QWidget *parent);

// Prints `text` ("\n" or "\r\n" line breaks) on `printer` in `font` (a point size) and `colour`, one job,
// pages laid out inside the printer's page margins from their top-left, each with a foot at the bottom of
// that area: `document_name` at the left, "стр. N из M" at the right. Returns the printer's error message,
// or an empty string once the job is done.
QString print_lines_to(QPrinter &printer, const QString &text, const QFont &font, const QColor &colour,
                       const QString &document_name);

// The printer kept for the whole run: the dialogs' choices (printer, copies, page) live in it.
QPrinter &program_printer();

// True while a job is being printed; a print started meanwhile is refused. The setter exists for tests,
// which cannot start a second print in the middle of a synchronous one.
bool printing_in_progress();
void set_printing_in_progress(bool running);
