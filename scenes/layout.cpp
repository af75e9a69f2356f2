/*
 * Carries layout tables onto UI objects: Apply resolves each entry's path through RectAt, then Set
 * overwrites that rect's anchors, pivot, position and size.
 */
#include "scenes/layout.h"

namespace brontavel::layout {

namespace {

// A stretched side's pivot sits in its middle; a pinned side's at its anchor.
float PivotOf(float min, float max) { return min == max ? min : 0.5f; }

}  // namespace

void Set(engine::RectTransform& rect, const Place& p) {
    rect.anchorMin = p.anchor.min;
    rect.anchorMax = p.anchor.max;
    // kTopBand spans x 0 to 1 but has y 1 twice, giving pivot {0.5, 1}: centred across, hanging
    // from the top edge.
    rect.pivot = {PivotOf(p.anchor.min.x, p.anchor.max.x), PivotOf(p.anchor.min.y, p.anchor.max.y)};
    rect.anchoredPosition = p.pos;
    rect.sizeDelta = p.size;
    rect.placed = true;
    if (auto* text = rect.gameObject().GetComponent<engine::Text>()) {
        if (p.font > 0) text->fontSize = p.font;
        // Written even when font is 0, so an entry without an alignment resets its text to
        // MiddleCenter.
        text->alignment = p.align;
    }
}

engine::RectTransform& RectAt(engine::GameObject& root, const std::string& path) {
    engine::GameObject* o = &root;
    if (!path.empty()) {
        engine::Transform* t = root.transform().Find(path);
        if (!t) throw std::logic_error("layout: no '" + path + "' below '" + root.name() + "'");
        o = &t->gameObject();
    }
    auto* rect = o->GetComponent<engine::RectTransform>();
    if (!rect) throw std::logic_error("layout: '" + path + "' below '" + root.name() + "' has no rect");
    return *rect;
}

void Apply(engine::GameObject& root, std::span<const Place> table) {
    // If RectAt throws, entries earlier in the table stay placed.
    for (const Place& p : table) Set(RectAt(root, p.path), p);
}

}  // namespace brontavel::layout
