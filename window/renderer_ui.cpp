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

#include "window/text.h"
#include "window/ui_layout.h"

namespace window {

namespace {

using engine::Color;
using engine::Vector2;
using engine::Vector3;

GLint U(unsigned p, const char* name) { return glGetUniformLocation(p, name); }
Color Mul(Color c, float a) { return {c.r, c.g, c.b, c.a * a}; }

}  // namespace

void Renderer::Quad(float x, float y, float w, float h, Color c, float u0, float v0, float u1, float v1,
                    float mode) {
    const float q[6][4] = {{x, y, u0, v0}, {x + w, y, u1, v0}, {x + w, y + h, u1, v1},
                           {x, y, u0, v0}, {x + w, y + h, u1, v1}, {x, y + h, u0, v1}};
    for (const auto& p : q) uiVerts_.insert(uiVerts_.end(), {p[0], p[1], p[2], p[3], c.r, c.g, c.b, c.a, mode});
}

void Renderer::Flush(unsigned texture) {
    if (uiVerts_.empty()) return;
    glBindTexture(GL_TEXTURE_2D, texture);
    glBindVertexArray(uiVao_);
    glBindBuffer(GL_ARRAY_BUFFER, uiVbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(uiVerts_.size() * sizeof(float)), uiVerts_.data(),
                 GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(uiVerts_.size() / 9));
    uiVerts_.clear();
}

void Renderer::Text(const std::string& s, float x, float y, float w, float h, float px, Color c, bool center) {
    if (!font_->loaded() || s.empty()) return;
    int size = std::clamp(static_cast<int>(std::lround(px)), 6, 96);
    if (center && w > 0) {  // a caption shrinks to fit its button
        float widest = 0;
        size_t from = 0;
        for (size_t i = 0; i <= s.size(); ++i)
            if (i == s.size() || s[i] == '\n') {
                widest = std::max(widest, font_->Measure(std::string_view(s).substr(from, i - from), size));
                from = i + 1;
            }
        if (widest > w - 6 && widest > 0)
            size = std::max(7, static_cast<int>(static_cast<float>(size) * (w - 6) / widest));
    }
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t i = 0; i <= s.size(); ++i)
        if (i == s.size() || s[i] == '\n') {
            lines.push_back(s.substr(start, i - start));
            start = i + 1;
        }
    const float lineH = static_cast<float>(size) * 1.25f;
    float top = center ? y + (h - lineH * static_cast<float>(lines.size())) / 2 : y;
    for (const std::string& line : lines) {
        const float lw = font_->Measure(line, size);
        float pen = center ? x + (w - lw) / 2 : x;
        const float base = top + static_cast<float>(size) * 0.95f;
        for (std::uint32_t cp : CodePoints(line)) {
            const GlyphAtlas::Glyph* g = font_->Get(cp, size);
            if (!g) continue;
            if (g->width > 0)
                Quad(pen + static_cast<float>(g->left), base - static_cast<float>(g->top),
                     static_cast<float>(g->width), static_cast<float>(g->height), c, g->u0, g->v0, g->u1, g->v1, 2);
            pen += g->advance;
        }
        top += lineH;
    }
    Flush(font_->texture());
}

void Renderer::DrawUi(engine::Runtime& rt, int width, int height) {
    ui_ = LayOutUi(rt, width, height);
    uiFrame_ = rt.time().frameCount;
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
    const float unit = static_cast<float>(height) / 720.0f;
    for (const UiBox& b : ui_) {
        if (b.alpha <= 0.001f) continue;
        const bool clipped = b.clipW < 1e8f;
        if (clipped) {
            if (b.clipW <= 0 || b.clipH <= 0) continue;
            glEnable(GL_SCISSOR_TEST);
            glScissor(static_cast<int>(b.clipX), height - static_cast<int>(b.clipY + b.clipH),
                      static_cast<int>(b.clipW), static_cast<int>(b.clipH));
        } else {
            glDisable(GL_SCISSOR_TEST);
        }
        engine::GameObject& o = *b.object;
        auto* image = o.GetComponent<engine::Image>();
        auto* text = o.GetComponent<engine::Text>();
        const bool imageOn = image && image->enabled();
        if (imageOn) {
            Color c = Mul(image->color, b.alpha);
            auto* button = o.GetComponent<engine::Button>();
            if (button && !button->IsUsable()) c = Mul(c, 0.45f);
            const float fill = image->fillAmount();
            if (!image->sprite.empty()) {
                Quad(b.x, b.y, b.w * fill, b.h, c, 0, 0, fill, 1, 1);
                Flush(SpriteOf(image->sprite, assets));
            } else {
                Quad(b.x, b.y, b.w * fill, b.h, c);
                Flush(white_);
            }
        }
        if (b.kind == UiBox::Kind::Control) {
            if (!imageOn) {
                Quad(b.x, b.y, b.w, b.h, Color{0.1f, 0.12f, 0.16f, 0.6f * b.alpha});
                Flush(white_);
            }
            Quad(b.x, b.y + b.h - 2 * unit, b.w, 2 * unit, Color{0, 0, 0, 0.35f * b.alpha});
            Flush(white_);
            if (auto* slider = o.GetComponent<engine::Slider>(); slider && slider->enabled()) {
                const float range = slider->maxValue - slider->minValue;
                const float f = range > 0 ? (slider->value() - slider->minValue) / range : 0;
                Quad(b.x + 8 * unit, b.y + b.h / 2 - 3 * unit, b.w - 16 * unit, 6 * unit, Color{0.2f, 0.2f, 0.2f, b.alpha});
                Quad(b.x + 8 * unit, b.y + b.h / 2 - 3 * unit, (b.w - 16 * unit) * f, 6 * unit, Color{0.2f, 0.6f, 1, b.alpha});
                Quad(b.x + 8 * unit + (b.w - 16 * unit) * f - 8 * unit, b.y + 4 * unit, 16 * unit, b.h - 8 * unit,
                     Color{1, 1, 1, b.alpha});
                Flush(white_);
            } else if (auto* list = o.GetComponent<engine::Dropdown>(); list && list->enabled()) {
                const std::string shown = list->options.empty() ? "" : list->options[static_cast<size_t>(list->value())] + "  v";
                Text(shown, b.x + 10 * unit, b.y, b.w - 20 * unit, b.h, 18 * unit, Color{0.05f, 0.05f, 0.05f, b.alpha}, true);
            } else {
                // A button without a caption of its own shows its name.
                bool captioned = false;
                for (engine::GameObject* c : o.children())
                    if (c->activeInHierarchy() && c->GetComponent<engine::Text>() &&
                        !c->GetComponent<engine::Text>()->text.empty())
                        captioned = true;
                if (!captioned) {
                    const Color ink = imageOn && image->color.r + image->color.g + image->color.b < 1.2f
                                          ? Color{1, 1, 1, b.alpha}
                                          : Color{0.05f, 0.05f, 0.08f, b.alpha};
                    Text(o.name(), b.x + 4 * unit, b.y, b.w - 8 * unit, b.h, 14 * unit, ink, true);
                }
            }
        }
        if (text && text->enabled() && !text->text.empty()) {
            Color c = Mul(text->color, b.alpha);
            const bool onControl = o.transform().parent() &&
                                   (o.transform().parent()->gameObject().GetComponent<engine::Button>() ||
                                    o.transform().parent()->gameObject().GetComponent<engine::TouchButton>());
            if (!onControl && !imageOn && c.a > 0.01f) {
                // a backing that keeps a free text readable over the 3D view
                const bool dark = text->color.r + text->color.g + text->color.b < 1.5f;
                const float lw = font_->Measure(text->text, static_cast<int>(std::lround(b.textSize)));
                Quad(b.x - 4 * unit, b.y, std::min(lw, 1200.0f * unit) + 8 * unit, b.h,
                     dark ? Color{1, 1, 1, 0.55f * c.a} : Color{0, 0, 0, 0.45f * c.a});
                Flush(white_);
            }
            Text(text->text, b.x, b.y, b.w, b.h, b.textSize, c, onControl);
        }
    }
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
}

}  // namespace window
