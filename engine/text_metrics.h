#pragma once
// How wide the UI's texts are: the advance widths of the font the window draws with, so a
// text is broken into lines and checked against its rect the same headless and in the window.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

constexpr float kUnitsPerEm = 2048;
// A line's height, in ems of the font size.
constexpr float kLineHeight = 1.25f;

// The advance of one character, in ems.
float CharAdvance(std::uint32_t codePoint);
// The code points of a UTF-8 text (a bad byte reads as '?').
std::vector<std::uint32_t> CodePoints(std::string_view text);
// The width of a one-line text at a font size, in the size's units.
float TextWidth(std::string_view text, float px);
// The text's lines: its own line breaks, and breaks at spaces where a line would pass width.
// A word wider than the width stays whole on its own line.
std::vector<std::string> BreakLines(std::string_view text, float px, float width);

}  // namespace engine
