#pragma once
// The page code's start operation, run once by the loader after the module has loaded.

namespace tarnwick::ui {

// Publishes the global callbacks, defines the element classes (the editor's before the
// root's) and listens for the save shortcut on the window.
void init();

}  // namespace tarnwick::ui
