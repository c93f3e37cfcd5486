#pragma once

namespace shell {

// Keeps the memory of the windows' frames with the process between frames,
// where GTK draws them in software. Once the display is open.
void keep_frame_memory();

// Gives the system back the memory the process holds free, as a window goes.
void give_back_free_memory();

}  // namespace shell
