// The renderer's UI pass: the canvases' images, texts and buttons as the layout places them.
#include "window/renderer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <epoxy/gl.h>

#include "engine/car.h"
#include "engine/device.h"
#include "engine/graphics.h"
#include "engine/particles.h"
#include "engine/physics.h"
#include "engine/render.h"
#include "engine/render_scale.h"
#include "engine/ui.h"
#include "engine/vehicle.h"

#include "engine/text_metrics.h"
#include "engine/ui_layout.h"
#include "window/text.h"

namespace window {

namespace {

using engine::Color;
using engine::Vector2;
using engine::Vector3;

GLint U(unsigned p, const char* name) { return glGetUniformLocation(p, name); }
// Scales alpha and leaves the colour channels as they are, which suits DrawUi's blend function: it
// multiplies the colour by alpha itself.
Color Mul(Color c, float a) { return {c.r, c.g, c.b, c.a * a}; }

}  // namespace

// Queues two triangles as six vertices of nine floats: position, texture coordinates, colour,
// mode. Nothing reaches the screen until Flush. DrawBox passes mode 0 for a plain fill and 1 for a
// sprite; TextLines passes 2 for glyphs.
void Renderer::Quad(float x, float y, float w, float h, Color c, float u0, float v0, float u1, float v1,
                    float mode) {
    const float q[6][4] = {{x, y, u0, v0}, {x + w, y, u1, v0}, {x + w, y + h, u1, v1},
                           {x, y, u0, v0}, {x + w, y + h, u1, v1}, {x, y + h, u0, v1}};
    for (const auto& p : q) uiVerts_.insert(uiVerts_.end(), {p[0], p[1], p[2], p[3], c.r, c.g, c.b, c.a, mode});
}

// Draws the queued vertices with one texture and empties the queue. Callers flush before they
// change texture, so the order of the flushes is the order in which things cover each other.
void Renderer::Flush(unsigned texture) {
    if (uiVerts_.empty()) return;
    glBindTexture(GL_TEXTURE_2D, texture);
    glBindVertexArray(uiVao_);
    glBindBuffer(GL_ARRAY_BUFFER, uiVbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(uiVerts_.size() * sizeof(float)), uiVerts_.data(),
                 GL_STREAM_DRAW);
    // Nine floats make a vertex, so one quad of 54 floats draws 6 vertices. The divisor must
    // follow the vertex layout that Quad and TurnedQuad write.
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(uiVerts_.size() / 9));
    uiVerts_.clear();
}

// Like Quad, but turns the corners about the pivot (px, py), given in pixels; v runs over the full
// 0 to 1.
void Renderer::TurnedQuad(float x, float y, float w, float h, float turn, float px, float py, Color c, float u0,
                          float u1, float mode) {
    // The minus makes a positive turn counterclockwise on screen. With turn 90, a corner 10 pixels
    // right of the pivot lands 10 pixels above it.
    const float a = -turn * 3.14159265f / 180.0f;  // screen y points down
    const float ca = std::cos(a), sa = std::sin(a);
    auto at = [&](float qx, float qy, float u, float v) {
        const float dx = qx - px, dy = qy - py;
        uiVerts_.insert(uiVerts_.end(), {px + dx * ca - dy * sa, py + dx * sa + dy * ca, u, v, c.r, c.g, c.b, c.a, mode});
    };
    at(x, y, u0, 0), at(x + w, y, u1, 0), at(x + w, y + h, u1, 1);
    at(x, y, u0, 0), at(x + w, y + h, u1, 1), at(x, y + h, u0, 1);
}

void Renderer::TextLines(const engine::UiBox& b, float sx, float sy, Color c) {
    if (!font_->loaded() || b.lines.empty()) return;
    const float px = b.textSize * sy;
    // Glyphs are rasterized at a whole size from 6 to 128, while line height and advances keep the
    // unrounded px. Above 128 the spacing still grows but the glyphs don't.
    const int size = std::clamp(static_cast<int>(std::lround(px)), 6, 128);
    const auto* text = b.object->GetComponent<engine::Text>();
    // The remainder picks the column: 0 left, 1 centre, 2 right. A box without a Text component,
    // such as a drop-down's caption, is centred.
    const int col = text ? static_cast<int>(text->alignment) % 3 : 1;
    const float lineH = px * engine::kLineHeight;
    float top = b.inkY * sy;
    for (const std::string& line : b.lines) {
        const float lw = engine::TextWidth(line, px);
        // In a box 200 pixels wide, a line of 80 starts at offset 0, 60 or 120 for columns 0, 1
        // and 2.
        float pen = b.x * sx + (b.w * sx - lw) * static_cast<float>(col) * 0.5f;
        // Glyph tops are measured up from this baseline. A line height of exactly 1.2 px makes the
        // last term zero; a taller line moves the baseline down by half the extra.
        const float base = top + px * 0.95f + (lineH - px * 1.2f) * 0.5f;
        for (std::uint32_t cp : engine::CodePoints(line)) {
            const GlyphAtlas::Glyph* g = font_->Get(cp, size);
            if (g && g->width > 0)
                Quad(pen + static_cast<float>(g->left), base - static_cast<float>(g->top),
                     static_cast<float>(g->width), static_cast<float>(g->height), c, g->u0, g->v0, g->u1, g->v1, 2);
            // The pen also moves for spaces and for glyphs that could not be loaded. It uses the
            // engine's advance, not the glyph's own, so the font file doesn't alter the spacing.
            pen += engine::CharAdvance(cp) * px;
        }
        top += lineH;
    }
    Flush(font_->texture());
}

// Paints from back to front: the image, then a slider or drop-down, then the text. Box coordinates
// are in layout pixels, and sx and sy turn them into window pixels.
void Renderer::DrawBox(const engine::UiBox& b, float sx, float sy, const FrontEndAssets& assets) {
    engine::GameObject& o = *b.object;
    const float x = b.x * sx, y = b.y * sy, w = b.w * sx, h = b.h * sy;
    auto* image = o.GetComponent<engine::Image>();
    auto* text = o.GetComponent<engine::Text>();
    if (image && image->enabled() && image->color.a > 0.001f) {
        Color c = Mul(image->color, b.alpha);
        // An unusable button keeps 45% of its alpha, so 0.8 becomes 0.36.
        if (auto* button = o.GetComponent<engine::Button>(); button && !button->IsUsable()) c = Mul(c, 0.45f);
        // The fill shortens both the width and the u range, so the picture is cut off rather than
        // squeezed: 0.25 of a 200 pixel image shows its left 50 pixels.
        const float fill = image->fillAmount();
        if (b.rotation != 0)
            TurnedQuad(x, y, w * fill, h, b.rotation, b.pivotX * sx, b.pivotY * sy, c, 0, fill,
                       image->sprite.empty() ? 0 : 1);
        else
            Quad(x, y, w * fill, h, c, 0, 0, fill, 1, image->sprite.empty() ? 0 : 1);
        Flush(image->sprite.empty() ? white_ : SpriteOf(image->sprite, assets));
    }
    const float unit = sy * ui_.scale;  // pixels per reference unit
    if (auto* slider = o.GetComponent<engine::Slider>(); slider && slider->enabled()) {
        const float range = slider->maxValue - slider->minValue;
        // With minimum 0, maximum 10 and value 4 this is 0.4. An empty or reversed range gives 0
        // and avoids dividing by zero.
        const float f = range > 0 ? (slider->value() - slider->minValue) / range : 0;
        const float track = 10 * unit, knob = 28 * unit;
        Quad(x, y + h / 2 - track / 2, w, track, Color{0.15f, 0.16f, 0.2f, b.alpha});
        Quad(x, y + h / 2 - track / 2, w * f, track, Color{0.2f, 0.6f, 1, b.alpha});
        // The knob is centred on the end of the filled track, so at either extreme half of it
        // sticks out of the box.
        Quad(x + w * f - knob / 2, y + h / 2 - knob / 2, knob, knob, Color{1, 1, 1, b.alpha});
        Flush(white_);
    } else if (auto* list = o.GetComponent<engine::Dropdown>(); list && list->enabled()) {
        if (!(image && image->enabled())) {
            Quad(x, y, w, h, Color{0.92f, 0.93f, 0.95f, b.alpha});
            Flush(white_);
        }
        // A changed copy of the box lets TextLines draw the chosen option. Its sizes stay in
        // layout pixels, hence ui_.scale and not unit: TextLines applies sy itself.
        engine::UiBox shown = b;
        shown.textSize = 34 * ui_.scale;
        shown.lines = {list->options.empty() ? "" : list->options[static_cast<size_t>(list->value())] + "  \u25BC"};
        shown.inkY = b.y + (b.h - shown.textSize * engine::kLineHeight) / 2;
        TextLines(shown, sx, sy, Color{0.05f, 0.05f, 0.08f, b.alpha});
    }
    if (text && text->enabled() && !text->text.empty() && text->color.a > 0.001f) {
        const Color c = Mul(text->color, b.alpha);
        // a light text gets a soft shadow that keeps it readable over the 3D view
        if (c.r + c.g + c.b > 1.5f) {
            // TextLines takes the columns from x and the first line's top from inkY, so these are
            // the two fields to shift. The shadow is drawn first to lie beneath, and its alpha
            // follows the text's.
            engine::UiBox shadow = b;
            shadow.x += 2 * ui_.scale;
            shadow.inkY += 2 * ui_.scale;
            TextLines(shadow, sx, sy, Color{0, 0, 0, 0.55f * c.a});
        }
        TextLines(b, sx, sy, c);
    }
}

// Lays the UI out at the device's screen size and stretches it to the window: a 1280x720 device in
// a 1920x1080 window gives sx = sy = 1.5. ui_ must be filled before DrawBox runs, which reads its
// scale.
void Renderer::DrawUi(engine::Runtime& rt, int width, int height) {
    const auto& device = rt.Get<engine::Device>();
    const int sw = device.screenWidth > 0 ? device.screenWidth : width;
    const int sh = device.screenHeight > 0 ? device.screenHeight : height;
    ui_ = engine::LayOutUi(rt, sw, sh);
    uiFrame_ = rt.time().frameCount;
    const float sx = static_cast<float>(width) / static_cast<float>(sw);
    const float sy = static_cast<float>(height) / static_cast<float>(sh);
    auto& assets = rt.Get<FrontEndAssets>();
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, width, height);
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(ui2d_);
    glUniform2f(U(ui2d_, "uScreen"), static_cast<float>(width), static_cast<float>(height));
    glUniform1i(U(ui2d_, "uTex"), 0);
    glActiveTexture(GL_TEXTURE0);
    for (const engine::UiBox& b : ui_.boxes) {
        if (!b.drawn) continue;
        if (b.clipped()) {
            // The clip rect is cut to the window first; if nothing is left, the box is skipped.
            const float cx0 = std::max(0.0f, b.clipX * sx), cy0 = std::max(0.0f, b.clipY * sy);
            const float cx1 = std::min(static_cast<float>(width), (b.clipX + b.clipW) * sx);
            const float cy1 = std::min(static_cast<float>(height), (b.clipY + b.clipH) * sy);
            if (cx1 <= cx0 || cy1 <= cy0) continue;
            glEnable(GL_SCISSOR_TEST);
            // GL counts scissor rows from the bottom. In a window 720 high, a clip from y 100 to
            // 300 becomes a scissor at 420 with height 200.
            glScissor(static_cast<int>(cx0), height - static_cast<int>(cy1), static_cast<int>(cx1 - cx0),
                      static_cast<int>(cy1 - cy0));
        } else {
            glDisable(GL_SCISSOR_TEST);
        }
        DrawBox(b, sx, sy, assets);
    }
    // A scissor left on by the last box would also limit later draws and clears.
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
}

}  // namespace window
