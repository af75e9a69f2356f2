/*
 * Keeps the one window support a build installs, treats it as absent without an open function, and
 * otherwise judges the display by environment variables.
 */
#include "app/window_port.h"

#include <cstdlib>

namespace brontavel {

namespace {
WindowSupport installed;
}

void InstallWindow(WindowSupport support) { installed = support; }

const WindowSupport* InstalledWindow() { return installed.open ? &installed : nullptr; }

bool DisplayAvailable() {
    if (installed.displayAvailable) return installed.displayAvailable();
    const char* x = std::getenv("DISPLAY");
    const char* wl = std::getenv("WAYLAND_DISPLAY");
    return (x && *x) || (wl && *wl);
}

}  // namespace brontavel
