#pragma once

namespace shell {

// Makes GTK, and with it every page's prefers-color-scheme, follow the
// desktop's appearance setting where the desktop publishes one; elsewhere
// GTK's own dark-theme preference stays in force.
void follow_desktop_color_scheme();

}  // namespace shell
