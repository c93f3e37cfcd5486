#pragma once

#include <filesystem>

namespace shell {

// Whether a GPU can be reached: a DRM render node in `dri_folder` that this
// user may open. Without one, GL and the engine's accelerated compositing run
// through a software rasteriser, which is slower and larger than drawing with
// the CPU directly.
bool has_gpu(const std::filesystem::path& dri_folder = "/dev/dri");

}  // namespace shell
