// PNG writing for screenshots; the one place stb_image_write's implementation is compiled.
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#include "platform/base/Log.h"
#include "platform/render/Renderer.h"

namespace eng {

// Reads the frame back and hands it to stb; an empty readback or a failed write is logged and
// gives false.
bool Renderer::SaveScreenshotPng(const std::string& path) const {
    PixelBuffer pixels = ReadPixels();
    if (pixels.IsEmpty()) {
        Debug::LogError("Renderer: no frame to save as " + path);
        return false;
    }
    // The last argument is bytes per row, so rows must be packed without padding: 1280 pixels take
    // 5120 bytes.
    if (!stbi_write_png(path.c_str(), pixels.width, pixels.height, 4, pixels.rgba.data(), pixels.width * 4)) {
        Debug::LogError("Renderer: could not write screenshot " + path);
        return false;
    }
    Debug::Log("Renderer: screenshot saved to " + path);
    return true;
}

}  // namespace eng
