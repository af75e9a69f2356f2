// What a player would find wrong with a laid-out screen.
#include <algorithm>

#include "engine/ui.h"
#include "engine/ui_layout.h"

namespace engine {

namespace {

constexpr float kSlack = 0.5f;  // pixels a rect may pass an edge by rounding

const char* KindName(UiKind k) {
    switch (k) {
        case UiKind::Button:
        case UiKind::Touch: return "button";
        case UiKind::Text: return "text";
        case UiKind::Slider: return "slider";
        case UiKind::Dropdown: return "dropdown";
        default: return "image";
    }
}

bool Interactable(UiKind k) {
    return k == UiKind::Button || k == UiKind::Touch || k == UiKind::Slider || k == UiKind::Dropdown;
}

struct Area {
    float x0, y0, x1, y1;
    bool Empty() const { return x1 <= x0 || y1 <= y0; }
};

Area Clipped(const UiBox& b, float x, float y, float w, float h) {
    return {std::max(x, b.clipX), std::max(y, b.clipY), std::min(x + w, b.clipX + b.clipW),
            std::min(y + h, b.clipY + b.clipH)};
}
Area Visible(const UiBox& b) { return Clipped(b, b.x, b.y, b.w, b.h); }
Area Ink(const UiBox& b) { return Clipped(b, b.inkX, b.inkY, b.inkW, b.inkH); }

bool Meet(const Area& a, const Area& b) {
    constexpr float kTouch = 1;  // edges that only touch do not overlap
    return std::min(a.x1, b.x1) - std::max(a.x0, b.x0) > kTouch &&
           std::min(a.y1, b.y1) - std::max(a.y0, b.y0) > kTouch;
}

bool Inside(const Area& in, const Area& out) {
    return in.x0 >= out.x0 - kSlack && in.y0 >= out.y0 - kSlack && in.x1 <= out.x1 + kSlack &&
           in.y1 <= out.y1 + kSlack;
}

bool HasText(const UiBox& b) {
    const auto* t = b.object->GetComponent<Text>();
    return b.drawn && t && t->enabled() && !t->text.empty() && t->color.a > 0.001f;
}

// A panel that takes the taps over what lies under it (a modal backdrop): a raycast image that
// is no control and covers the element whole.
bool BlocksInput(const UiBox& panel, const UiBox& under) {
    const auto* image = panel.object->GetComponent<Image>();
    return panel.raycastTarget && panel.blocksRaycasts && image && image->enabled() &&
           !Interactable(panel.kind) && Inside(Visible(under), Visible(panel));
}

// The panel that takes the taps over `under` and holds `top` (or is it): a lock over a tab, a
// modal over the screen. What stands on such a panel lies over `under` by design.
const UiBox* PanelOver(const UiScreen& s, int top, int under) {
    for (size_t p = static_cast<size_t>(under) + 1; p < s.boxes.size(); ++p) {
        const int pi = static_cast<int>(p);
        if (s.boxes[p].drawn && (pi == top || s.Below(top, pi)) &&
            BlocksInput(s.boxes[p], s.boxes[static_cast<size_t>(under)]))
            return &s.boxes[p];
    }
    return nullptr;
}

// A button's words: its own text or the first of the texts drawn below it.
std::string CaptionOf(const UiScreen& s, int i, bool* found) {
    const UiBox& b = s.boxes[static_cast<size_t>(i)];
    if (HasText(b)) {
        *found = true;
        return b.object->GetComponent<Text>()->text;
    }
    for (size_t j = static_cast<size_t>(i) + 1; j < s.boxes.size(); ++j) {
        if (!s.Below(static_cast<int>(j), i)) continue;
        if (HasText(s.boxes[j])) {
            *found = true;
            return s.boxes[j].object->GetComponent<Text>()->text;
        }
    }
    *found = false;
    return "";
}

// A button shows a picture when its image (or one drawn on it) has a sprite or a colour of its
// own (a paint swatch), not the plain white of a bare button.
bool ShowsPicture(const UiScreen& s, int i) {
    auto pictured = [](const UiBox& b) {
        const auto* image = b.object->GetComponent<Image>();
        if (!b.drawn || !image || !image->enabled()) return false;
        const Color& c = image->color;
        return !image->sprite.empty() || c.r < 0.98f || c.g < 0.98f || c.b < 0.98f;
    };
    if (pictured(s.boxes[static_cast<size_t>(i)])) return true;
    for (size_t j = static_cast<size_t>(i) + 1; j < s.boxes.size(); ++j)
        if (s.Below(static_cast<int>(j), i) && pictured(s.boxes[j])) return true;
    return false;
}

void CheckCover(const UiScreen& s, int i, UiAuditLine& line) {
    const UiBox& b = s.boxes[static_cast<size_t>(i)];
    const float cx = b.x + b.w / 2, cy = b.y + b.h / 2;
    if (!b.Contains(cx, cy)) return;
    for (size_t j = s.boxes.size(); j-- > static_cast<size_t>(i) + 1;) {
        const UiBox& o = s.boxes[j];
        if (!o.drawn || s.Below(static_cast<int>(j), i) || !o.Contains(cx, cy)) continue;
        // a caption's words over a neighbour are a text's overlap, not a cover
        if (o.kind == UiKind::Text && !o.raycastTarget) {
            const Area ink = Ink(o);
            if (!(cx >= ink.x0 && cx < ink.x1 && cy >= ink.y0 && cy < ink.y1)) continue;
        }
        if (const UiBox* panel = PanelOver(s, static_cast<int>(j), i))
            line.under = panel->object->name();
        else
            line.coveredBy = o.object->name();
        return;
    }
}

void CheckOverlap(const UiScreen& s, int i, UiAuditLine& line) {
    const UiBox& t = s.boxes[static_cast<size_t>(i)];
    const Area ink = Ink(t);
    if (ink.Empty()) return;
    for (size_t j = 0; j < s.boxes.size(); ++j) {
        if (static_cast<int>(j) == i) continue;
        const UiBox& o = s.boxes[j];
        if (!o.drawn || s.Below(i, static_cast<int>(j)) || s.Below(static_cast<int>(j), i)) continue;
        const bool text = HasText(o) && o.kind == UiKind::Text;
        if (!text && !Interactable(o.kind)) continue;
        if (PanelOver(s, i, static_cast<int>(j)) || PanelOver(s, static_cast<int>(j), i)) continue;
        if (Meet(ink, text ? Ink(o) : Visible(o))) {
            line.overlaps = o.object->name();
            return;
        }
    }
}

}  // namespace

std::vector<UiAuditLine> AuditUi(const UiScreen& s) {
    std::vector<UiAuditLine> out;
    const Area screen{0, 0, static_cast<float>(s.width), static_cast<float>(s.height)};
    for (size_t k = 0; k < s.boxes.size(); ++k) {
        const UiBox& b = s.boxes[k];
        if (!b.drawn) continue;
        const int i = static_cast<int>(k);
        UiAuditLine line;
        line.box = &b;
        line.kind = KindName(b.kind);
        line.offscreen = !Inside(Visible(b), screen);
        if (b.kind == UiKind::Text) {
            line.hasCaption = true;
            line.caption = b.object->GetComponent<Text>()->text;
            line.clipped = b.overflows;
            CheckOverlap(s, i, line);
        } else if (b.kind == UiKind::Button || b.kind == UiKind::Touch) {
            line.caption = CaptionOf(s, i, &line.hasCaption);
            line.hasCaption = true;
            line.rawCaption = line.caption == b.object->name() || (line.caption.empty() && !ShowsPicture(s, i));
        }
        if (Interactable(b.kind)) CheckCover(s, i, line);
        out.push_back(std::move(line));
    }
    return out;
}

std::vector<GameObject*> ReachableButtons(const UiScreen& s) {
    std::vector<GameObject*> out;
    for (const UiBox& b : s.boxes) {
        if (b.kind != UiKind::Button || !b.drawn) continue;
        const float cx = b.x + b.w / 2, cy = b.y + b.h / 2;
        if (cx < 0 || cy < 0 || cx >= static_cast<float>(s.width) || cy >= static_cast<float>(s.height)) continue;
        const UiHit hit = HitTest(s, cx, cy);
        if (hit.control == b.object && hit.usable) out.push_back(b.object);
    }
    return out;
}

}  // namespace engine
