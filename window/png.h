#pragma once
// PNG files of 8-bit RGB pictures (no filter, deflate).
#include <cstdint>
#include <string>
#include <vector>

namespace window {

struct Picture {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgb;  // rows from the top, 3 bytes a pixel
};

std::vector<std::uint8_t> EncodePng(const Picture& picture);
// False when the file cannot be written.
bool WritePng(const std::string& path, const Picture& picture);

}  // namespace window
