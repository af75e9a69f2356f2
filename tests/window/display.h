#pragma once
// What the window suites share: whether a display is there, and a PNG the window wrote.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tools/map_image.h"

namespace brontavel::testing {

inline bool HaveDisplay() {
    const char* d = std::getenv("DISPLAY");
    return d && *d;
}

inline tools::Image Load(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(f)), {});
    tools::Image image;
    EXPECT_TRUE(tools::DecodePng(bytes, image)) << path;
    return image;
}

}  // namespace brontavel::testing
