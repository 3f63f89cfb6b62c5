#pragma once
// How the web engine should render on this machine.
#include <filesystem>

namespace zephion {

// True when the machine has no GPU render node under `dri_dir` (/dev/dri). GL is then
// software, and the engine's DMA-BUF renderer only adds buffers: shared memory is leaner.
bool prefer_shared_memory_rendering(const std::filesystem::path& dri_dir = "/dev/dri");

}  // namespace zephion
