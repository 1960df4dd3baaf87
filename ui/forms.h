// The program's windows (the eleven it always had, the page check and the replace window), reachable through
// process-wide references.
#pragma once

#include <QString>

class Tmain_form;
class Tcommon_form;
class Ttables_form;
class Tfonts_form;
class Twindow_form;
class Tbrowser_form;
class Tbody_form;
class Thref_form;
class Timg_form;
class Ttable_form;
class Tfind1;
class Tcheck_form;
class Treplace1;

extern Tmain_form *main_form;
extern Tcommon_form *common_form;
extern Ttables_form *tables_form;
extern Tfonts_form *fonts_form;
extern Twindow_form *window_form;
extern Tbrowser_form *browser_form;
extern Tbody_form *body_form;
extern Thref_form *href_form;
extern Timg_form *img_form;
extern Ttable_form *table_form;
extern Tfind1 *find1;
extern Tcheck_form *check_form;
extern Treplace1 *replace1;

// Creates the windows in their fixed order (each sees those created before it), places them and shows
// the palettes and the editor; the main window is shown by the caller when the event loop starts.
void create_forms();

// Wires what the palettes and wizards ask for to the windows that do it (done by create_forms).
void connect_forms();

// Destroys every window (tests create and destroy them once per test).
void destroy_forms();

// Opens a page named on the command line as Open would, unless the start-up has just restored a recovery
// file's text, which exists nowhere else: then the page is left closed and a notice says why.
void open_start_page(const QString &path, qsizetype not_opened = 0);
