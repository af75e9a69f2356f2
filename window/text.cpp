/*
 * Decodes UTF-8 and turns code points into glyph images, packed into a single one-channel GL
 * texture. GlyphAtlas opens the first font that loads, and Get rasterizes a glyph on first use,
 * then serves it from a map keyed by size and code point. Glyphs fill rows from left to right and
 * top to bottom; when the texture is full, the atlas is emptied and packing starts again.
 * Construction, Get and destruction need the GL context to be current.
 */
#include "window/text.h"

#include <algorithm>
#include <cstdlib>
#include <epoxy/gl.h>
#include <ft2build.h>
#include FT_FREETYPE_H

namespace window {

namespace {

const char* const kFonts[] = {"/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
                              "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"};

}  // namespace

std::vector<std::uint32_t> CodePoints(std::string_view s) {
    std::vector<std::uint32_t> out;
    for (size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        // The lead byte gives the length. For E2 96 BC, n is 3 and the mask 0x7f >> 3 keeps 2;
        // adding six bits from each following byte gives 0x25BC.
        int n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        // A bad lead byte or a sequence cut off by the end yields one '?' and skips a single byte,
        // so decoding can resume at the next.
        if (n == 0 || i + static_cast<size_t>(n) > s.size()) {
            out.push_back('?');
            ++i;
            continue;
        }
        std::uint32_t cp = n == 1 ? c : c & (0x7f >> n);
        for (int k = 1; k < n; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + static_cast<size_t>(k)]) & 0x3f);
        out.push_back(cp);
        i += static_cast<size_t>(n);
    }
    return out;
}

std::vector<std::string> DefaultFonts() {
    std::vector<std::string> paths;
    // A variable that is set but empty counts as unset.
    if (const char* env = std::getenv("BRONTAVEL_FONT"); env && *env) paths.emplace_back(env);
    for (const char* p : kFonts) paths.emplace_back(p);
    return paths;
}

GlyphAtlas::GlyphAtlas(const std::vector<std::string>& fonts) {
    FT_Library lib = nullptr;
    // Without the library there is no face either, so Get returns null.
    if (FT_Init_FreeType(&lib) != 0) return;
    library_ = lib;
    for (const std::string& p : fonts) {
        FT_Face face = nullptr;
        if (FT_New_Face(lib, p.c_str(), 0, &face) == 0) {
            face_ = face;
            file_ = p;
            break;
        }
        unread_.push_back(p);
    }
    glGenTextures(1, &texture_);
    glBindTexture(GL_TEXTURE_2D, texture_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Starts blank, so that linear filtering at a glyph's edge blends with empty pixels.
    std::vector<unsigned char> zero(static_cast<size_t>(kSize * kSize), 0);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, kSize, kSize, 0, GL_RED, GL_UNSIGNED_BYTE, zero.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

GlyphAtlas::~GlyphAtlas() {
    if (texture_) glDeleteTextures(1, &texture_);
    // The face goes first, because closing the library frees the faces it still owns.
    if (face_) FT_Done_Face(static_cast<FT_Face>(face_));
    if (library_) FT_Done_FreeType(static_cast<FT_Library>(library_));
}

// Forgets the glyphs but leaves the texture's pixels. Pointers handed out by Get are invalid
// afterwards.
void GlyphAtlas::Clear() {
    glyphs_.clear();
    penX_ = penY_ = 1;
    rowHeight_ = 0;
}

const GlyphAtlas::Glyph* GlyphAtlas::Get(std::uint32_t cp, int pixels) {
    if (!face_) return nullptr;
    auto key = std::make_pair(pixels, cp);
    if (auto it = glyphs_.find(key); it != glyphs_.end()) return &it->second;
    auto face = static_cast<FT_Face>(face_);
    FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixels));
    // A failed load falls back to '?', which is then cached under the code point asked for.
    if (FT_Load_Char(face, cp, FT_LOAD_RENDER) != 0 && FT_Load_Char(face, '?', FT_LOAD_RENDER) != 0)
        return nullptr;
    const FT_Bitmap& bm = face->glyph->bitmap;
    const int w = static_cast<int>(bm.width), h = static_cast<int>(bm.rows);
    // One pixel stays free between glyphs. At pen 1010 a glyph 20 wide would need 1031, so it
    // opens a new row.
    if (penX_ + w + 1 > kSize) {
        penX_ = 1;
        penY_ += rowHeight_ + 1;
        rowHeight_ = 0;
    }
    if (penY_ + h + 1 > kSize) {  // full: start over (the frame redraws what it needs)
        Clear();
        return Get(cp, pixels);
    }
    Glyph g;
    g.width = w, g.height = h;
    g.left = face->glyph->bitmap_left, g.top = face->glyph->bitmap_top;
    // FreeType gives advances in 64ths of a pixel: 704 is 11 pixels.
    g.advance = static_cast<float>(face->glyph->advance.x) / 64.0f;
    if (w > 0 && h > 0) {
        // Copied row by row because the bitmap's pitch can differ from its width.
        std::vector<unsigned char> rows(static_cast<size_t>(w * h));
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                rows[static_cast<size_t>(y * w + x)] = bm.buffer[y * bm.pitch + x];
        glBindTexture(GL_TEXTURE_2D, texture_);
        // With GL's default alignment of 4, a row 5 bytes wide would be read as 8 and the glyph
        // would shear.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexSubImage2D(GL_TEXTURE_2D, 0, penX_, penY_, w, h, GL_RED, GL_UNSIGNED_BYTE, rows.data());
    }
    const float s = 1.0f / kSize;
    g.u0 = static_cast<float>(penX_) * s, g.v0 = static_cast<float>(penY_) * s;
    g.u1 = static_cast<float>(penX_ + w) * s, g.v1 = static_cast<float>(penY_ + h) * s;
    penX_ += w + 1;
    rowHeight_ = std::max(rowHeight_, h);
    // Map nodes don't move, so the pointer stays good while further glyphs are added, until Clear.
    return &glyphs_.emplace(key, g).first->second;
}

// Sums the advances without kerning. Measuring also loads the glyphs into the atlas; without a
// font the width is 0.
float GlyphAtlas::Measure(std::string_view text, int pixels) {
    float w = 0;
    for (std::uint32_t cp : CodePoints(text))
        if (const Glyph* g = Get(cp, pixels)) w += g->advance;
    return w;
}

}  // namespace window
