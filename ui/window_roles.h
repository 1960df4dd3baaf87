// What screen readers are told each of the program's windows is, the hidden snippet field's kind and what
// the drop-down lists are called.
#pragma once

// Installs, once, the accessibility factory that names the editor and browser views frames and the palettes,
// wizards, find and check windows dialogs (Qt calls a plain top-level widget a filler), gives the hidden
// snippet field the role of a plain text rather than a password's, and names drop-down lists after their
// labels rather than their current items.
void install_window_roles();
