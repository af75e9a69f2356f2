/*
 * Turns the active screen canvases into a flat list of pixel boxes and answers pointer questions
 * from that list. LayOutUi sorts the root canvases and walks each one, adding a parent's box
 * before its children's, so later boxes lie on top and parent links point backwards. HitTest reads
 * the list from the end, then climbs the object tree to the control that takes the tap. UiPointer
 * acts on that result: Down remembers the pressed object, Drag moves it if it is a slider, and Up
 * forgets it and passes on the release.
 */
#include "engine/ui_layout.h"

#include <algorithm>
#include <cmath>

#include "engine/input.h"
#include "engine/runtime.h"
#include "engine/text_metrics.h"
#include "engine/ui.h"

namespace engine {

namespace {

// PointerHandler is a separate base class, so each component is cross-cast to find it; disabled
// handlers do not count.
bool HasPointerHandler(const GameObject& o) {
    for (const auto& c : o.components())
        if (dynamic_cast<const PointerHandler*>(c.get()) && c->enabled()) return true;
    return false;
}

// The first match wins, so the order matters: a button that also carries an image is a Button, and
// an object with a handler and a text is a Touch. Disabled components are passed over, so a
// disabled Button with an enabled Image beside it yields Image.
UiKind KindOf(const GameObject& o) {
    if (auto* b = o.GetComponent<Button>(); b && b->enabled()) return UiKind::Button;
    if (auto* s = o.GetComponent<Slider>(); s && s->enabled()) return UiKind::Slider;
    if (auto* d = o.GetComponent<Dropdown>(); d && d->enabled()) return UiKind::Dropdown;
    if (HasPointerHandler(o)) return UiKind::Touch;
    if (auto* t = o.GetComponent<Text>(); t && t->enabled()) return UiKind::Text;
    if (auto* i = o.GetComponent<Image>(); i && i->enabled()) return UiKind::Image;
    return UiKind::Panel;
}

bool IsControl(UiKind k) {
    return k == UiKind::Button || k == UiKind::Slider || k == UiKind::Dropdown || k == UiKind::Touch;
}

bool ScreenCanvas(const GameObject& o) {
    auto* c = o.GetComponent<Canvas>();
    return c && c->enabled() && c->renderMode == Canvas::Mode::Screen;
}

// The canvases that stand for themselves: no screen canvas above them.
bool RootCanvas(const GameObject& o) {
    if (!ScreenCanvas(o) || !o.activeInHierarchy()) return false;
    // Inactive ancestors need no test here, since activeInHierarchy has already ruled them out. A
    // disabled canvas above does not count as a screen canvas.
    for (const GameObject* p = o.parent(); p; p = p->parent())
        if (ScreenCanvas(*p)) return false;
    return true;
}

// Reference units (y up from the canvas's bottom left) to screen pixels: x' = ox + sx * x.
struct Frame {
    // The root frame has a negative sy, which flips y; a negative local scale flips an axis again.
    float ox = 0, oy = 0, sx = 1, sy = 1;
};

struct Rect {
    float x = 0, y = 0, w = 0, h = 0;  // local reference units, y up
};

// Appends to the caller's UiScreen, which it holds by reference, so one Layout serves all canvases
// in turn and their boxes share one index space.
class Layout {
  public:
    explicit Layout(UiScreen& screen) : s_(screen) {}

    void Canvas(GameObject& root) {
        const auto* scaler = root.GetComponent<CanvasScaler>();
        const Vector2 ref = scaler ? scaler->referenceResolution : Vector2{1920, 1080};
        // The smaller ratio makes the whole reference area fit, and the canvas then grows along
        // the other axis. For a 1920x1080 reference on a 2400x1080 screen the ratios are 1.25 and
        // 1, so scale is 1 and the canvas is 2400x1080 units.
        const float scale = ref.x > 0 && ref.y > 0
                                ? std::min(static_cast<float>(s_.width) / ref.x,
                                           static_cast<float>(s_.height) / ref.y)
                                : 1.0f;
        s_.scale = scale;
        const Rect canvas{0, 0, static_cast<float>(s_.width) / scale, static_cast<float>(s_.height) / scale};
        // y up in reference units, y down in pixels
        const Frame f{0, static_cast<float>(s_.height), scale, -scale};
        // The canvas itself gets no box, so its children start with parent -1, no clip and no
        // turn.
        for (GameObject* child : root.children()) Walk(*child, canvas, f, -1, Clip{}, 0);
    }

  private:
    struct Clip {
        float x = -1e9f, y = -1e9f, w = 2e9f, h = 2e9f;
    };

    // An inactive object, or one without a RectTransform, ends its whole branch. The clip is taken
    // by value, so a mask narrows it for its own subtree and not for its siblings.
    void Walk(GameObject& o, const Rect& parentRect, const Frame& parentFrame, int parentBox, Clip clip,
              float parentTurn) {
        if (!o.activeInHierarchy()) return;
        auto* rt = o.GetComponent<RectTransform>();
        if (!rt) return;
        // the rect in the parent's local units
        const float aMinX = parentRect.x + parentRect.w * rt->anchorMin.x;
        const float aMinY = parentRect.y + parentRect.h * rt->anchorMin.y;
        const float aW = parentRect.w * (rt->anchorMax.x - rt->anchorMin.x);
        const float aH = parentRect.h * (rt->anchorMax.y - rt->anchorMin.y);
        // sizeDelta adds to the anchored span: anchors 0 to 1 in a 1920-wide parent with sizeDelta
        // -40 give 1880, while equal anchors give a span of 0 and sizeDelta is the full size.
        const float w = aW + rt->sizeDelta.x, h = aH + rt->sizeDelta.y;
        const float px = aMinX + aW * rt->pivot.x + rt->anchoredPosition.x;
        const float py = aMinY + aH * rt->pivot.y + rt->anchoredPosition.y;
        // Example: a 200x100 element with anchors and pivot at 0.5 and anchoredPosition (0, 50) in
        // a 1920x1080 parent has its pivot at (960, 590) and its rect at (860, 540).
        const Rect local{px - w * rt->pivot.x, py - h * rt->pivot.y, w, h};
        // the element's own scale, about its pivot
        Frame f = parentFrame;
        // The shift keeps the pivot on the same pixel. With parent ox 0 and sx 1, pivot 100 and
        // scale 2, ox becomes -100 and sx 2: 100 still maps to 100, while 110 maps to 120.
        f.ox = parentFrame.ox + parentFrame.sx * px * (1 - rt->localScale.x);
        f.oy = parentFrame.oy + parentFrame.sy * py * (1 - rt->localScale.y);
        f.sx = parentFrame.sx * rt->localScale.x;
        f.sy = parentFrame.sy * rt->localScale.y;

        UiBox box;
        box.object = &o;
        box.kind = KindOf(o);
        box.parent = parentBox;
        const float x0 = f.ox + f.sx * local.x, x1 = f.ox + f.sx * (local.x + local.w);
        const float y0 = f.oy + f.sy * local.y, y1 = f.oy + f.sy * (local.y + local.h);
        // A negative scale swaps the corners, as the root's y flip does, so they are sorted to
        // keep w and h non-negative.
        box.x = std::min(x0, x1), box.y = std::min(y0, y1);
        box.w = std::abs(x1 - x0), box.h = std::abs(y1 - y0);
        box.pivotX = f.ox + f.sx * px, box.pivotY = f.oy + f.sy * py;
        // Turns add up down the tree but do not enter x, y, w and h, which describe the unrotated
        // rect.
        box.rotation = parentTurn + rt->localRotation.z;
        box.alpha = GroupAlpha(o);
        // Inherited from the parent's box, so once a group lets taps through, no descendant can
        // block them again.
        box.blocksRaycasts = parentBox >= 0 ? s_.boxes[static_cast<size_t>(parentBox)].blocksRaycasts : true;
        if (auto* g = o.GetComponent<CanvasGroup>(); g && g->enabled() && !g->blocksRaycasts)
            box.blocksRaycasts = false;
        box.clipX = clip.x, box.clipY = clip.y, box.clipW = clip.w, box.clipH = clip.h;
        auto* image = o.GetComponent<Image>();
        auto* text = o.GetComponent<Text>();
        const bool imageShows = image && image->enabled() && image->color.a > 0.001f && image->fillAmount() > 0;
        const bool textShows = text && text->enabled() && !text->text.empty() && text->color.a > 0.001f;
        // A control takes taps even without a visible graphic of its own.
        box.raycastTarget = IsControl(box.kind) || (image && image->enabled() && image->raycastTarget) ||
                            (text && text->enabled() && text->raycastTarget);
        if (text && text->enabled()) SetText(box, *text, std::abs(f.sx));
        // Tested against the ancestors' clip; boxes that only touch its edge, or are half a pixel
        // or less across, do not count.
        const bool visibleArea = box.w > 0.5f && box.h > 0.5f && clip.w > 0 && clip.h > 0 &&
                                 box.x < clip.x + clip.w && box.x + box.w > clip.x &&
                                 box.y < clip.y + clip.h && box.y + box.h > clip.y;
        box.drawn = box.alpha > 0.001f && visibleArea &&
                    (imageShows || textShows || box.kind == UiKind::Slider || box.kind == UiKind::Dropdown);
        const int index = static_cast<int>(s_.boxes.size());
        s_.boxes.push_back(std::move(box));
        // This reference is good only until the next push_back, so the turn is copied out before
        // the children are walked.
        const UiBox& me = s_.boxes.back();
        if (auto* mask = o.GetComponent<RectMask>(); mask && mask->enabled()) {
            const float cx0 = std::max(clip.x, me.x), cy0 = std::max(clip.y, me.y);
            const float cx1 = std::min(clip.x + clip.w, me.x + me.w), cy1 = std::min(clip.y + clip.h, me.y + me.h);
            // The mask's own box keeps the outer clip; only descendants get the intersection.
            // Where nothing overlaps, the size is 0 and they are neither drawn nor hit.
            clip = {cx0, cy0, std::max(0.0f, cx1 - cx0), std::max(0.0f, cy1 - cy0)};
        }
        const float turn = me.rotation;
        for (GameObject* child : o.children()) Walk(*child, local, f, index, clip, turn);
    }

    // Breaks the text into lines at its size (shrinking it down to its least size where one
    // is set) and places them by the alignment.
    static void SetText(UiBox& box, const Text& t, float unitsToPixels) {
        const float full = static_cast<float>(t.fontSize) * unitsToPixels;
        box.textSize = full;
        if (t.text.empty()) return;
        // Each call overwrites the lines and ink size, so the box keeps the result of the last
        // size tried.
        auto measure = [&](float px) {
            box.lines = BreakLines(t.text, px, box.w);
            float widest = 0;
            for (const std::string& l : box.lines) widest = std::max(widest, TextWidth(l, px));
            box.inkW = widest;
            box.inkH = static_cast<float>(box.lines.size()) * px * kLineHeight;
            return box.inkW <= box.w + 0.5f && box.inkH <= box.h + 0.5f;
        };
        bool fits = measure(full);
        if (!fits && t.minFontSize > 0) {
            const float least = static_cast<float>(t.minFontSize) * unitsToPixels;
            // Shrinks by 5% a step: from 40 with a least size of 36 it tries 38 and 36.1, then
            // stops because 34.3 is too small.
            for (float px = full * 0.95f; px >= least - 0.01f && !fits; px *= 0.95f) {
                box.textSize = px;
                fits = measure(px);
            }
        }
        box.overflows = !fits;
        const int a = static_cast<int>(t.alignment);
        const int col = a % 3, row = a / 3;  // 0 left/upper, 1 centre/middle, 2 right/lower
        // The column takes 0, half or all of the free width. Alignment 5 gives column 2 and row 1:
        // right, middle.
        box.inkX = box.x + (box.w - box.inkW) * static_cast<float>(col) * 0.5f;
        box.inkY = box.y + (box.h - box.inkH) * static_cast<float>(row) * 0.5f;
    }

    UiScreen& s_;
};

// Starts with the object itself, so a label inside a button leads to the button. The climb ends at
// the root canvas.
GameObject* ControlAbove(GameObject* o) {
    for (; o; o = o->parent()) {
        if (IsControl(KindOf(*o))) return o;
        if (RootCanvas(*o)) return nullptr;
    }
    return nullptr;
}

bool Usable(const GameObject& o) {
    if (auto* b = o.GetComponent<Button>(); b && b->enabled()) return b->IsUsable();
    if (!GroupsInteractable(o)) return false;
    return true;
}

}  // namespace

// Right and bottom edges are excluded, so two boxes side by side never both claim the shared edge.
bool UiBox::Contains(float px, float py) const {
    return px >= x && py >= y && px < x + w && py < y + h && px >= clipX && py >= clipY &&
           px < clipX + clipW && py < clipY + clipH;
}

// The pointer leads into boxes and is lost when that vector changes.
const UiBox* UiScreen::Of(const GameObject* o) const {
    for (const UiBox& b : boxes)
        if (b.object == o) return &b;
    return nullptr;
}

// A box is not below itself, and a negative d is below nothing.
bool UiScreen::Below(int d, int a) const {
    for (int p = d >= 0 ? boxes[static_cast<size_t>(d)].parent : -1; p >= 0; p = boxes[static_cast<size_t>(p)].parent)
        if (p == a) return true;
    return false;
}

UiScreen LayOutUi(Runtime& rt, int width, int height) {
    UiScreen screen;
    screen.width = width, screen.height = height;
    std::vector<std::pair<int, GameObject*>> canvases;
    rt.ForEachObject([&](GameObject& o) {
        if (RootCanvas(o)) canvases.emplace_back(o.GetComponent<Canvas>()->sortingOrder, &o);
    });
    // Stable, so canvases with equal sorting order keep the order they were visited in.
    std::stable_sort(canvases.begin(), canvases.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    Layout layout(screen);
    for (auto& [order, root] : canvases) layout.Canvas(*root);
    return screen;
}

UiHit HitTest(const UiScreen& screen, float x, float y) {
    UiHit hit;
    for (auto it = screen.boxes.rbegin(); it != screen.boxes.rend(); ++it) {
        const UiBox& b = *it;
        // The first box to pass ends the search even when no control lies above it, so a plain
        // raycast target shields what is behind it.
        if (!b.raycastTarget || !b.blocksRaycasts || b.alpha <= 0.001f || !b.Contains(x, y)) continue;
        // The scene may have changed since the layout was made.
        if (b.object->destroyed() || !b.object->activeInHierarchy()) continue;
        hit.target = &b;
        hit.control = ControlAbove(b.object);
        hit.usable = hit.control && Usable(*hit.control);
        return hit;
    }
    return hit;
}

GameObject* UiPointer::Down(const UiScreen& screen, float x, float y) {
    // Reported before the hit test, so Input learns of presses that reach no control.
    rt_.Get<Input>().PressPointer();
    const UiHit hit = HitTest(screen, x, y);
    if (!hit.control || !hit.usable) return nullptr;
    GameObject& o = *hit.control;
    pressed_ = &o;
    // Handlers are gathered first because a callback may change the component list; each is tested
    // again just before its call.
    std::vector<Ref<Component>> handlers;
    for (const auto& c : o.components())
        if (dynamic_cast<PointerHandler*>(c.get())) handlers.emplace_back(c.get());
    for (const Ref<Component>& h : handlers)
        if (Component* c = h.get(); c && c->isActiveAndEnabled())
            dynamic_cast<PointerHandler*>(c)->OnPointerDown({{x, y}, {}});
    if (auto* slider = o.GetComponent<Slider>(); slider && slider->enabled()) {
        Drag(screen, x);
    } else if (auto* list = o.GetComponent<Dropdown>(); list && list->enabled()) {
        // Wraps round: with 3 options, value 2 goes to 0. The empty test avoids a modulo by zero.
        if (!list->options.empty()) list->SetValue((list->value() + 1) % static_cast<int>(list->options.size()));
    } else if (auto* button = o.GetComponent<Button>(); button && button->IsUsable()) {
        button->onClick.Invoke();
    }
    return &o;
}

void UiPointer::Drag(const UiScreen& screen, float x) {
    GameObject* o = pressed_.get();
    if (!o) return;
    auto* slider = o->GetComponent<Slider>();
    if (!slider || !slider->enabled()) return;
    if (const UiBox* b = screen.Of(o); b && b->w > 0) {
        // Clamped, so a finger past either end holds the limit. With x 100 and w 200, a pointer at
        // 150 gives 0.25.
        const float f = std::clamp((x - b->x) / b->w, 0.0f, 1.0f);
        slider->SetValue(slider->minValue + f * (slider->maxValue - slider->minValue));
    }
}

void UiPointer::Up() {
    rt_.Get<Input>().ReleasePointer();
    GameObject* o = pressed_.get();
    // Cleared before the callbacks run, so they find no press in progress. The release goes to the
    // pressed object wherever the finger is now.
    pressed_ = nullptr;
    if (!o) return;
    std::vector<Ref<Component>> handlers;
    for (const auto& c : o->components())
        if (dynamic_cast<PointerHandler*>(c.get())) handlers.emplace_back(c.get());
    for (const Ref<Component>& h : handlers)
        if (Component* c = h.get(); c && c->isActiveAndEnabled()) dynamic_cast<PointerHandler*>(c)->OnPointerUp({});
}

}  // namespace engine
