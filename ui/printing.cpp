// Printing the source text.
#include "ui/printing.h"

void print_editor_text(QWidget *, QPlainTextEdit *) {}

void set_up_printer(QWidget *) {}
