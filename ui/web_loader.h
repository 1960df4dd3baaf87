// Loading the browser engine on demand: the program starts without it and loads it with the first page.
#pragma once

// What must be settled before the application object exists (the engine's sandbox rule for root).
void prepare_web_sandbox();
// Makes the browser view load the engine module on its first page; without the module, no page is shown.
void install_web_engine_loader();
