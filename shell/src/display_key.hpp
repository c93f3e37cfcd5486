#pragma once

#include <string>
#include <string_view>

namespace shell {

// What the launch's environment names as its display.
struct DisplayEnvironment {
  std::string_view wayland_display;  // WAYLAND_DISPLAY
  std::string_view x_display;        // DISPLAY
  std::string_view gdk_backend;      // GDK_BACKEND
};

// The display a launch's windows would go to, as a part of a file name: the
// Wayland display where the toolkit would take it first ("wl-wayland-0"),
// otherwise the X display without its screen ("x-:0" for ":0.1" and
// "unix:0"). Every byte but letters, digits and ".:_-" is written as %XX.
// Empty when the environment names no display.
std::string display_key(const DisplayEnvironment& environment);

// display_key() of this process's environment.
std::string own_display_key();

}  // namespace shell
