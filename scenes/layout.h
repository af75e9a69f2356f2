#pragma once
// Where a screen's UI elements stand: one table per screen, applied to the objects its
// builder made. Positions and sizes are in the canvas's reference units (1920 x 1080, y up);
// each entry anchors its element to a point or an edge of its parent, and the element's pivot
// is that anchor point, so {kTopLeft, {40, -40}} stands 40 units in from the top left corner.
#include <span>
#include <stdexcept>
#include <string>

#include "engine/math.h"
#include "engine/object.h"
#include "engine/ui.h"

namespace brontavel::layout {

struct Anchor {
    engine::Vector2 min, max;
};

inline constexpr Anchor kTopLeft{{0, 1}, {0, 1}};
inline constexpr Anchor kTop{{0.5f, 1}, {0.5f, 1}};
inline constexpr Anchor kTopRight{{1, 1}, {1, 1}};
inline constexpr Anchor kLeft{{0, 0.5f}, {0, 0.5f}};
inline constexpr Anchor kCenter{{0.5f, 0.5f}, {0.5f, 0.5f}};
inline constexpr Anchor kRight{{1, 0.5f}, {1, 0.5f}};
inline constexpr Anchor kBottomLeft{{0, 0}, {0, 0}};
inline constexpr Anchor kBottom{{0.5f, 0}, {0.5f, 0}};
inline constexpr Anchor kBottomRight{{1, 0}, {1, 0}};
// Stretched over the whole parent (size is then what it grows by: {0, 0} fills it) or along
// one of its edges (the size's other side is the band's thickness).
inline constexpr Anchor kFill{{0, 0}, {1, 1}};
inline constexpr Anchor kTopBand{{0, 1}, {1, 1}};
inline constexpr Anchor kBottomBand{{0, 0}, {1, 0}};
inline constexpr Anchor kLeftBand{{0, 0}, {0, 1}};
inline constexpr Anchor kRightBand{{1, 0}, {1, 1}};

struct Place {
    std::string path;  // below the table's root, "Panel/Button"; "" is the root itself
    Anchor anchor = kCenter;
    engine::Vector2 pos{};   // from the anchor point
    engine::Vector2 size{};  // the element's size (for stretched anchors: what it grows by)
    int font = 0;            // a text's size in reference units (0 keeps the builder's)
    engine::TextAnchor align = engine::TextAnchor::MiddleCenter;  // a text's alignment
};

// A colour for the element at a path below a table's root (its image's, or its words').
struct Look {
    const char* path;
    engine::Color colour;
};

// Words in the player's language at a path below a table's root (a button's caption, a
// badge's text), and the colour of what carries them.
struct Worded {
    const char* path;
    const char* code;  // the localization key; "" for a symbol, shown as written
    const char* fallback;
    engine::Color colour;
};

// Places the elements of a table under root. An entry whose object does not exist, or has no
// rect, is a fault of the table and throws std::logic_error naming it.
void Apply(engine::GameObject& root, std::span<const Place> table);

// Places one element.
void Set(engine::RectTransform& rect, const Place& p);

// The rect of the object at path below root; throws like Apply when there is none.
engine::RectTransform& RectAt(engine::GameObject& root, const std::string& path);

}  // namespace brontavel::layout
