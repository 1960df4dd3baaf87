// The page renderer of the browser view, on Qt WebEngine.
#pragma once

// Sets what the browser engine needs before the application object exists (sandbox rules).
void prepare_web_engine();
// Makes the browser view render pages with the web engine.
void install_web_page_view();
