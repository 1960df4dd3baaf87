// The page renderer of the browser view, on Qt WebEngine.
#pragma once

#include <QUrl>

// Sets what the browser engine needs before the application object exists: the sandbox rule for root, shared
// GL contexts and the page scheme, for programs that link the engine (tests that render pages); the program
// itself loads it as a module (web_loader). Call it before the application object exists.
void prepare_web_engine();
// Registers the page scheme; before the first web engine object exists (prepare_web_engine does it too).
void register_page_scheme();
class PageView;
class QWidget;
// A page view on the web engine.
PageView *create_web_page_view(QWidget *parent);
// Makes the browser view render pages with the web engine (created on the first page, not here).
void install_web_page_view();

// Where the browser view shows the local file `file_url` (a file: URL): "zarvik-page:" followed by the file's
// path, so that relative links resolve against the file's folder. Any other URL comes back unchanged.
QUrl page_address(const QUrl &file_url);
