// What screen readers are told each of the program's windows is, and the hidden snippet field's kind.
#pragma once

// Installs, once, the accessibility factory that names the editor and browser views frames and the palettes,
// wizards, find and check windows dialogs (Qt calls a plain top-level widget a filler), and gives the hidden
// snippet field the role of a plain text rather than a password's.
void install_window_roles();
