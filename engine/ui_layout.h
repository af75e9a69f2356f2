#pragma once
// Where the UI's elements are on the screen, what a tap there reaches, and what a player
// would find wrong with it. The same layout serves the window, which draws it, and the
// runner, which prints it; both take taps through HitTest.
#include <string>
#include <vector>

#include "engine/object.h"

namespace engine {

class Runtime;

enum class UiKind { Panel, Image, Text, Button, Slider, Dropdown, Touch };

struct UiBox {
    GameObject* object = nullptr;
    UiKind kind = UiKind::Panel;
    int parent = -1;  // index of the nearest laid-out ancestor, -1 for a canvas's children
    float x = 0, y = 0, w = 0, h = 0;  // screen pixels from the top left
    float rotation = 0;                // degrees, counter-clockwise, about the pivot
    float pivotX = 0, pivotY = 0;      // screen pixels
    float alpha = 1;                   // the canvas groups' product
    bool blocksRaycasts = true;        // false under a group that lets taps through
    bool raycastTarget = false;        // an image or text that takes taps, or a control
    bool drawn = false;                // something of it shows
    // Texts: the size in pixels, the lines as broken to fit, where they stand, and whether
    // they pass the rect.
    float textSize = 0;
    std::vector<std::string> lines;
    float inkX = 0, inkY = 0, inkW = 0, inkH = 0;
    bool overflows = false;
    // Drawn only inside this rect: the nearest masking ancestor's.
    float clipX = -1e9f, clipY = -1e9f, clipW = 2e9f, clipH = 2e9f;

    bool Contains(float px, float py) const;
    bool clipped() const { return clipW < 1e9f; }
};

struct UiScreen {
    int width = 0, height = 0;
    float scale = 1;  // screen pixels per reference unit
    std::vector<UiBox> boxes;  // in drawing order: canvases by sorting order, then scene order

    // The box of an object, or null when it was not laid out.
    const UiBox* Of(const GameObject* o) const;
    // True when box d lies below box a in the hierarchy.
    bool Below(int d, int a) const;
};

// Lays out every active screen canvas over a screen of width x height pixels.
UiScreen LayOutUi(Runtime& rt, int width, int height);

// What a tap at x, y lands on: the topmost raycast target there, and the control that takes
// the tap (the target or its nearest ancestor with a button, slider, drop-down or pointer
// handler); control is null when the tap reaches none, usable is false when that control
// takes no tap (a button switched off).
struct UiHit {
    const UiBox* target = nullptr;
    GameObject* control = nullptr;
    bool usable = false;
};
UiHit HitTest(const UiScreen& screen, float x, float y);

// The pointer over the laid-out screen: a press hits as HitTest says and acts as a finger
// does (a button clicks, a slider jumps to the pointer, a drop-down steps to its next entry,
// pointer handlers get the press and, at Up, the release).
class UiPointer {
  public:
    explicit UiPointer(Runtime& rt) : rt_(rt) {}
    // Returns the control that took the press, or null.
    GameObject* Down(const UiScreen& screen, float x, float y);
    // A slider held since Down follows the pointer.
    void Drag(const UiScreen& screen, float x);
    void Up();

  private:
    Runtime& rt_;
    Ref<GameObject> pressed_;
};

// One line of the screen's audit: a drawn element and what is wrong with it.
struct UiAuditLine {
    const UiBox* box = nullptr;
    std::string kind;     // button, text, image, slider, dropdown
    bool hasCaption = false;
    std::string caption;  // a button's or a text's words
    std::string coveredBy, under, overlaps;
    bool offscreen = false, clipped = false, rawCaption = false;

    bool problem() const {
        return !coveredBy.empty() || !overlaps.empty() || offscreen || clipped || rawCaption;
    }
};

// Every drawn element in drawing order with its flags: covered-by (another element hides an
// interactable element's centre), under (a panel that blocks taps covers it: not a problem,
// but it is not usable), offscreen, clipped (a text that does not fit), raw-caption (a button
// that shows its object name, or nothing at all), overlaps (a text over another text or a
// button).
std::vector<UiAuditLine> AuditUi(const UiScreen& screen);

// The usable buttons a tap at their centre reaches, in drawing order.
std::vector<GameObject*> ReachableButtons(const UiScreen& screen);

}  // namespace engine
