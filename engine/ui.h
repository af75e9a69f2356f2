#pragma once
// UI widgets as components: layout rects, text, images, buttons, sliders, dropdowns, canvas
// groups and pointer events. Nothing is drawn here; a front end reads the fields. Input comes
// from the runner (Click, Send*) or from game code calling the widgets directly.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/color.h"
#include "engine/event.h"
#include "engine/math.h"
#include "engine/object.h"

namespace engine {

class Runtime;

// Marks a UI root; higher sortingOrder draws on top. A screen canvas is laid out over the
// screen wherever it hangs (a panel under a world object included); a world canvas is a label
// in the 3D world and is not part of the screen.
class Canvas : public Component {
  public:
    enum class Mode { Screen, World };
    int sortingOrder = 0;
    Mode renderMode = Mode::Screen;
};

// Scales a screen canvas from its reference resolution to the device screen so that the
// whole reference rect fits (the canvas grows along the screen's longer side).
class CanvasScaler : public Component {
  public:
    Vector2 referenceResolution{1920, 1080};
};

// Layout of a UI element relative to its parent rect, in reference units with y up. The
// anchors are fractions of the parent rect; the element's rect is the anchors' rect grown by
// sizeDelta, with its pivot placed at anchoredPosition from the anchors' pivot point.
class RectTransform : public Component {
  public:
    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};
    Vector2 anchoredPosition{};
    Vector2 sizeDelta{100, 100};
    Vector3 localRotation{};  // euler degrees; z turns the element in the screen plane
    Vector3 localScale = Vector3::One();
    // Set once a screen's layout table has placed the element.
    bool placed = false;
};

enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

// A text in its rect: broken into lines at spaces to fit the rect's width, then placed by its
// alignment. fontSize is in the canvas's reference units.
class Text : public Component {
  public:
    std::string text;
    Color color = Color::Black();
    int fontSize = 14;
    TextAnchor alignment = TextAnchor::MiddleCenter;
    // Above 0: the text shrinks to fit its rect, down to this size.
    int minFontSize = 0;
    bool raycastTarget = false;
};

class Image : public Component {
  public:
    Color color = Color::White();
    std::string sprite;  // resource name; "" draws a plain rect
    bool raycastTarget = true;

    float fillAmount() const { return fillAmount_; }
    // Clamped to 0..1; NaN reads as 0.
    void SetFillAmount(float v);

  private:
    float fillAmount_ = 1;
};

// What lies below this element is shown only inside its rect (a map window over a large map).
class RectMask : public Component {};

// Alpha and input settings for an object and everything below it. Groups nest: alphas
// multiply, and any group with interactable off makes the buttons below it unusable.
// A disabled group has no effect.
class CanvasGroup : public Component {
  public:
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;
};

// The product of the alphas of the enabled canvas groups on obj and its parents.
float GroupAlpha(const GameObject& obj);
// False when an enabled canvas group on obj or a parent has interactable off.
bool GroupsInteractable(const GameObject& obj);

class Button : public Component {
  public:
    Event<> onClick;
    bool interactable = true;

    // Takes a click: active and enabled, interactable, and no canvas group above turns it off.
    bool IsUsable() const;
};

// Clicks the first usable button on an active object called `name` (an exact name, or an
// "a/b" path as Runtime::Find takes it). Same-named objects are tried in scene order, so a
// hidden or disabled duplicate does not hide a usable one. False, with the reason in *error,
// when no usable button is found.
bool Click(Runtime& rt, std::string_view name, std::string* error = nullptr);

// The usable buttons, in scene order (Runtime::ForEachObject).
std::vector<Button*> ActiveButtons(Runtime& rt);

// Text components a player could read: on active objects, enabled, with a visible colour and
// a group alpha above 0. Scene order.
std::vector<Text*> VisibleTexts(Runtime& rt);

class Slider : public Component {
  public:
    float minValue = 0;
    float maxValue = 1;
    bool wholeNumbers = false;
    Event<float> onValueChanged;

    // The stored value, clamped to the current range.
    float value() const { return Constrain(value_); }
    // Rounded (when wholeNumbers) then clamped to minValue..maxValue; NaN reads as minValue.
    // onValueChanged fires only when the value read back changes.
    void SetValue(float v);
    void SetValueWithoutNotify(float v) { value_ = Constrain(v); }

  private:
    float Constrain(float v) const;
    float value_ = 0;
};

class Dropdown : public Component {
  public:
    std::vector<std::string> options;
    Event<int> onValueChanged;

    // The selected index, clamped to the current options (0 when there are none).
    int value() const { return Constrain(value_); }
    // Clamped to 0..options.size()-1; onValueChanged fires only on a real change.
    void SetValue(int v);
    void SetValueWithoutNotify(int v) { value_ = Constrain(v); }
    void RefreshShownValue() {}

  private:
    int Constrain(int v) const;
    int value_ = 0;
};

struct PointerEventData {
    Vector2 position{};
    Vector2 delta{};
};

// Components that take pointer events inherit this next to Component.
class PointerHandler {
  public:
    virtual ~PointerHandler() = default;
    virtual void OnPointerDown(const PointerEventData& e) {}
    virtual void OnPointerUp(const PointerEventData& e) {}
    virtual void OnDrag(const PointerEventData& e) {}
    virtual void OnDrop(const PointerEventData& e) {}
};

// Delivers the event to every enabled PointerHandler component of the active object found
// by Runtime::Find, in component order. Components added by a handler are not called for
// this event; one disabled, destroyed or switched off by a handler is skipped. False when no
// such active object exists.
bool SendPointerDown(Runtime& rt, std::string_view objectName, PointerEventData e);
bool SendPointerUp(Runtime& rt, std::string_view objectName, PointerEventData e);
bool SendPointerDrag(Runtime& rt, std::string_view objectName, PointerEventData e);
bool SendPointerDrop(Runtime& rt, std::string_view objectName, PointerEventData e);

}  // namespace engine
