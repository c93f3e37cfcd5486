#pragma once

namespace shell {

// Opens the default display for GTK. `software_only`: no GPU can be reached,
// so windows are drawn with cairo and GTK loads no GL driver at all.
bool open_display(bool software_only);

}  // namespace shell
