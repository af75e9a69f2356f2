/*
 * Turns the active canvases into one flat list of pixel boxes in drawing order. LayOutUi sorts the
 * root canvases and gives them in turn to a Layout, whose Walk goes down the tree and adds a
 * parent before its children. A child starts from a copy of its parent's box, then takes its own
 * rect, a spot in a flow, or the parent's rect unchanged. The flows are cursors for the free space
 * of an area, kept in flows_ and restarted for each canvas.
 */
#include "window/ui_layout.h"

#include <algorithm>

#include "engine/ui.h"
#include "engine/vehicle.h"

namespace window {

namespace {

using engine::GameObject;

bool IsControl(const GameObject& o) {
    return o.GetComponent<engine::Button>() || o.GetComponent<engine::TouchButton>() ||
           o.GetComponent<engine::Slider>() || o.GetComponent<engine::Dropdown>();
}

// Position (0, 0) with size 100x100 counts as not placed, even when a scene sets just these
// values.
bool Placed(const engine::RectTransform& r) {
    return !(r.anchoredPosition == engine::Vector2{}) || !(r.sizeDelta == engine::Vector2{100, 100});
}

// Where the next flowed elements of one area go.
struct Flow {
    float x = 0, y = 0, w = 0, h = 0;
    // Texts run down from the top left; textColumn is the widest text so far in the current
    // column.
    float textX = 0, textY = 0, textColumn = 0;
    // Controls fill rows that climb from the bottom: controlY is the bottom edge of the current
    // row, controlRow its tallest control.
    float controlX = 0, controlY = 0, controlRow = 0;
};

class Layout {
  public:
    // Sizes are designed for a height of 720, so a height of 1080 gives a unit of 1.5.
    Layout(int width, int height)
        : unit_(static_cast<float>(height) / 720.0f), width_(width), height_(height) {}

    void Canvas(GameObject& root, std::vector<UiBox>& out) {
        flows_.clear();
        Flow& f = NewFlow(0, 0, static_cast<float>(width_), static_cast<float>(height_));
        // The root gets no box of its own; this screen-sized panel stands as the parent of its
        // children.
        Walk(root, {nullptr, UiBox::Kind::Panel, 0, 0, f.w, f.h, 1, true, 0}, 0, out, true);
    }

  private:
    // The returned reference lasts until the next NewFlow, which may move the vector's storage.
    // Walk therefore passes flows on by index.
    Flow& NewFlow(float x, float y, float w, float h) {
        Flow f;
        f.x = x, f.y = y, f.w = w, f.h = h;
        f.textX = x + 12 * unit_, f.textY = y + 12 * unit_;
        f.controlX = x + 12 * unit_, f.controlY = y + h - 12 * unit_;
        flows_.push_back(f);
        return flows_.back();
    }

    void Walk(GameObject& o, const UiBox& parent, size_t flow, std::vector<UiBox>& out, bool root) {
        if (!o.activeInHierarchy()) return;
        // The copy carries down the clip and the rect, so a caption on a button needs no placing.
        UiBox box = parent;
        box.object = &o;
        size_t childFlow = flow;
        auto* rect = o.GetComponent<engine::RectTransform>();
        if (!root && rect) {
            const bool control = IsControl(o);
            auto* text = o.GetComponent<engine::Text>();
            auto* image = o.GetComponent<engine::Image>();
            // The order matters: a button that also has an image or a text is a control.
            box.kind = control ? UiBox::Kind::Control
                       : text  ? UiBox::Kind::Text
                       : image ? UiBox::Kind::Image
                               : UiBox::Kind::Panel;
            if (text) box.textSize = std::max(10.0f, static_cast<float>(text->fontSize) * 1.4f * unit_);
            if (Placed(*rect)) {
                const float w = rect->sizeDelta.x * rect->localScale.x * unit_;
                const float h = rect->sizeDelta.y * rect->localScale.y * unit_;
                // Positions are offsets from the parent's centre with y up. At unit 1 in a
                // 1280x720 parent, position (100, 50) and size 200x40 give centre (740, 310) and
                // top left (640, 290).
                const float cx = parent.x + parent.w / 2 + rect->anchoredPosition.x * unit_;
                const float cy = parent.y + parent.h / 2 - rect->anchoredPosition.y * unit_;
                box.x = cx - w / 2, box.y = cy - h / 2, box.w = w, box.h = h;
                childFlow = Index(NewFlow(box.x, box.y, box.w, box.h));
            } else if (box.kind == UiBox::Kind::Text && parent.kind == UiBox::Kind::Control) {
                // a caption on its button
            } else if (box.kind == UiBox::Kind::Control) {
                // The parent's flow is advanced before NewFlow can move it in memory.
                PlaceControl(o, flows_[flow], box);
                childFlow = Index(NewFlow(box.x, box.y, box.w, box.h));
            } else if (box.kind == UiBox::Kind::Text) {
                PlaceText(flows_[flow], box, *text);
            } else if (box.kind == UiBox::Kind::Image && o.transform().parent()) {
                // a backdrop over its parent; what it holds flows afresh on it
                childFlow = Index(NewFlow(box.x, box.y, box.w, box.h));
            }
        }
        if (!root) {
            if (auto* mask = o.GetComponent<engine::RectMask>(); mask && mask->enabled()) {
                // Masks intersect: a clip from 0 to 300 and a box from 200 to 500 leave 200 to
                // 300. Without overlap the size is 0 and Contains is false everywhere.
                const float x0 = std::max(box.clipX, box.x), y0 = std::max(box.clipY, box.y);
                const float x1 = std::min(box.clipX + box.clipW, box.x + box.w);
                const float y1 = std::min(box.clipY + box.clipH, box.y + box.h);
                box.clipX = x0, box.clipY = y0;
                box.clipW = std::max(0.0f, x1 - x0), box.clipH = std::max(0.0f, y1 - y0);
            }
            box.alpha = engine::GroupAlpha(o);
            // Once a group turns this off, its descendants inherit that and can't turn it on
            // again.
            box.blocksRaycasts = parent.blocksRaycasts;
            if (auto* g = o.GetComponent<engine::CanvasGroup>(); g && g->enabled() && !g->blocksRaycasts)
                box.blocksRaycasts = false;
            out.push_back(box);
        }
        for (engine::Transform* child : Children(o))
            Walk(child->gameObject(), box, childFlow, out, false);
    }

    static std::vector<engine::Transform*> Children(GameObject& o) {
        std::vector<engine::Transform*> v;
        for (GameObject* c : o.children()) v.push_back(&c->transform());
        return v;
    }

    // Works by pointer distance, so f must be an element of flows_, not a copy.
    size_t Index(const Flow& f) const { return static_cast<size_t>(&f - flows_.data()); }

    void PlaceControl(GameObject& o, Flow& f, UiBox& box) {
        const bool wide = o.GetComponent<engine::Slider>() || o.GetComponent<engine::Dropdown>();
        const float w = (wide ? 260.0f : 150.0f) * unit_, h = (wide ? 40.0f : 46.0f) * unit_;
        const float gap = 8 * unit_;
        // Starts a new row above when the control doesn't fit. At unit 1 in an area 400 wide,
        // buttons start at 12 and 170; a third at 328 would end at 478, past 392, so it wraps and
        // moves up by 54. The second test keeps the first control of a row from wrapping, however
        // narrow the area.
        if (f.controlX + w > f.x + f.w - gap && f.controlX > f.x + 12 * unit_ + 1) {
            f.controlX = f.x + 12 * unit_;
            f.controlY -= f.controlRow + gap;
            f.controlRow = 0;
        }
        box.x = f.controlX, box.y = f.controlY - h, box.w = w, box.h = h;
        f.controlX += w + gap;
        f.controlRow = std::max(f.controlRow, h);
    }

    void PlaceText(Flow& f, UiBox& box, const engine::Text& text) {
        const float h = box.textSize * 1.35f;
        // An estimate from the byte count, at least 120 units: 10 bytes at size 20 give 110, so
        // 120 is used at unit 1.
        const float w = std::max(120.0f * unit_,
                                 static_cast<float>(text.text.size()) * box.textSize * 0.55f);
        // Texts keep to the upper 70% of the area, then begin a new column. The first text of a
        // column stays even if it is too tall.
        if (f.textY + h > f.y + f.h * 0.7f && f.textY > f.y + 12 * unit_ + 1) {
            f.textY = f.y + 12 * unit_;
            f.textX += std::max(f.textColumn, 200.0f * unit_) + 16 * unit_;
            f.textColumn = 0;
        }
        box.x = f.textX, box.y = f.textY, box.w = w, box.h = h;
        f.textY += h;
        f.textColumn = std::max(f.textColumn, w);
    }

    float unit_;
    int width_, height_;
    std::vector<Flow> flows_;
};

}  // namespace

std::vector<UiBox> LayOutUi(engine::Runtime& rt, int width, int height) {
    std::vector<std::pair<int, GameObject*>> canvases;
    rt.ForEachObject([&](GameObject& o) {
        // Canvases below another object are not roots; Walk treats them as ordinary elements.
        if (o.transform().parent() || !o.activeInHierarchy()) return;
        if (auto* c = o.GetComponent<engine::Canvas>(); c && c->enabled())
            canvases.emplace_back(c->sortingOrder, &o);
    });
    // A stable sort keeps canvases of equal order in scene order.
    std::stable_sort(canvases.begin(), canvases.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<UiBox> out;
    Layout layout(width, height);
    for (auto& [order, root] : canvases) layout.Canvas(*root, out);
    return out;
}

}  // namespace window
