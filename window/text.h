#pragma once
// Glyphs of a TrueType font through FreeType, packed into one GL texture.
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace window {

class GlyphAtlas {
  public:
    struct Glyph {
        float u0 = 0, v0 = 0, u1 = 0, v1 = 0;  // in the atlas
        int width = 0, height = 0, left = 0, top = 0;
        float advance = 0;
    };
    static constexpr int kSize = 1024;

    // The first of the font files that loads.
    explicit GlyphAtlas(const std::vector<std::string>& fonts);
    ~GlyphAtlas();
    GlyphAtlas(const GlyphAtlas&) = delete;
    GlyphAtlas& operator=(const GlyphAtlas&) = delete;

    bool loaded() const { return face_ != nullptr; }
    // The font file in use (empty when none loaded) and those tried before it that did not load.
    const std::string& file() const { return file_; }
    const std::vector<std::string>& unread() const { return unread_; }
    // The glyph of a code point at a pixel size; null when there is no font.
    const Glyph* Get(std::uint32_t codePoint, int pixels);
    unsigned texture() const { return texture_; }
    // Width in pixels of a UTF-8 text.
    float Measure(std::string_view text, int pixels);

  private:
    void Clear();
    void* library_ = nullptr;
    void* face_ = nullptr;
    unsigned texture_ = 0;
    int penX_ = 1, penY_ = 1, rowHeight_ = 0;
    std::map<std::pair<int, std::uint32_t>, Glyph> glyphs_;
    std::string file_;
    std::vector<std::string> unread_;
};

// The fonts the window tries: $BRONTAVEL_FONT when set, then Debian's DejaVu Sans (bold, then
// book).
std::vector<std::string> DefaultFonts();

// The code points of a UTF-8 text (a bad byte reads as '?').
std::vector<std::uint32_t> CodePoints(std::string_view text);

}  // namespace window
