// Printing the document's source text in the editor's font, and the printer set-up.
#pragma once

class QPlainTextEdit;
class QWidget;

// Runs the print dialog and prints every line of `editor` in its current font.
void print_editor_text(QWidget *parent, QPlainTextEdit *editor);
// Runs the page and printer set-up.
void set_up_printer(QWidget *parent);
