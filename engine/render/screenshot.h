#pragma once
// The screenshot device service: game code saves the current frame as a PNG without knowing the renderer.
#include <filesystem>
#include <functional>

namespace dw {

/// Saves the frame being drawn as a PNG at the end of this frame, through the running runtime's renderer;
/// `done` (optional) gets the result. False (and `done` not called) when nothing draws in this run.
bool captureScreenshot(std::filesystem::path path, std::function<void(bool)> done = {});

}  // namespace dw
