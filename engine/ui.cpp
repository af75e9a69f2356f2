/*
 * Implements the rules by which widgets accept input and hold values. Usability and visibility are
 * worked out on request by walking from an object up through its parents, so a change to a canvas
 * group counts at the next query. Click and the pointer senders look objects up by name in the
 * Runtime and run their callbacks before returning. Sliders and dropdowns constrain a value both
 * when it is stored and when it is read, since their public limits can change in between.
 */
#include "engine/ui.h"

#include <algorithm>
#include <cmath>

#include "engine/runtime.h"

namespace engine {

void Image::SetFillAmount(float v) {
    // NaN is tested first because clamp's comparisons are all false for it and would let it
    // through.
    fillAmount_ = std::isnan(v) ? 0.0f : std::clamp(v, 0.0f, 1.0f);
}

// The walk starts at obj itself. Two nested groups at 0.5 give 0.25; with no enabled group the
// result is 1.
float GroupAlpha(const GameObject& obj) {
    float alpha = 1;
    for (const GameObject* o = &obj; o; o = o->parent())
        for (CanvasGroup* g : o->GetComponents<CanvasGroup>())
            if (g->enabled()) alpha *= g->alpha;
    return alpha;
}

bool GroupsInteractable(const GameObject& obj) {
    for (const GameObject* o = &obj; o; o = o->parent())
        for (CanvasGroup* g : o->GetComponents<CanvasGroup>())
            if (g->enabled() && !g->interactable) return false;
    return true;
}

bool Button::IsUsable() const {
    return interactable && isActiveAndEnabled() && GroupsInteractable(gameObject());
}

namespace {

Button* UsableButton(const GameObject& o) {
    for (Button* b : o.GetComponents<Button>())
        if (b->IsUsable()) return b;
    return nullptr;
}

// Why an object found by name takes no click.
std::string Refusal(const GameObject& o) {
    auto buttons = o.GetComponents<Button>();
    if (buttons.empty()) return "'" + o.name() + "' has no button";
    // Only the first button is explained, even when the object has several and none was usable.
    const Button& b = *buttons.front();
    if (!b.enabled()) return "button '" + o.name() + "' is disabled";
    if (!b.interactable) return "button '" + o.name() + "' is not interactable";
    return "button '" + o.name() + "' is in a non-interactable group";
}

// Handle is the PointerHandler method to call, fixed at compile time; the call is still virtual,
// so a component's override runs.
template <void (PointerHandler::*Handle)(const PointerEventData&)>
bool SendPointer(Runtime& rt, std::string_view objectName, const PointerEventData& e) {
    GameObject* obj = rt.Find(objectName);
    if (!obj) return false;
    // Handlers may add, remove or disable components: walk a snapshot and recheck each one.
    std::vector<Ref<Component>> targets;
    for (const auto& c : obj->components())
        if (dynamic_cast<PointerHandler*>(c.get())) targets.emplace_back(c.get());
    for (const Ref<Component>& t : targets) {
        Component* c = t.get();
        // The cast crosses from Component to the separate PointerHandler base; it can't be null
        // here because the snapshot took only components that passed it.
        if (c && c->isActiveAndEnabled()) (dynamic_cast<PointerHandler*>(c)->*Handle)(e);
    }
    // True means the object was found, even if no handler ran.
    return true;
}

}  // namespace

bool Click(Runtime& rt, std::string_view name, std::string* error) {
    std::vector<GameObject*> found = rt.FindAll(name);
    for (GameObject* o : found) {
        if (Button* b = UsableButton(*o)) {
            // Returns straight after the callbacks without touching b or the found objects again,
            // as a callback may change the scene.
            b->onClick.Invoke();
            return true;
        }
    }
    if (error)
        *error = found.empty() ? "no active object named '" + std::string(name) + "'"
                               : Refusal(*found.front());
    return false;
}

std::vector<Button*> ActiveButtons(Runtime& rt) {
    std::vector<Button*> out;
    rt.ForEachObject([&](GameObject& o) {
        if (!o.activeInHierarchy()) return;
        for (Button* b : o.GetComponents<Button>())
            if (b->IsUsable()) out.push_back(b);
    });
    return out;
}

std::vector<Text*> VisibleTexts(Runtime& rt) {
    std::vector<Text*> out;
    rt.ForEachObject([&](GameObject& o) {
        if (!o.activeInHierarchy()) return;
        for (Text* t : o.GetComponents<Text>())
            if (t->enabled() && t->color.a > 0 && GroupAlpha(o) > 0) out.push_back(t);
    });
    return out;
}

float Slider::Constrain(float v) const {
    // Ordering the limits lets a reversed range work and meets clamp's need for lo <= hi.
    float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    if (std::isnan(v)) return lo;
    // Rounding comes before the clamp, so a fractional limit can still be returned: 2.7 in 0..2.5
    // becomes 3, then 2.5.
    if (wholeNumbers) v = std::round(v);
    return std::clamp(v, lo, hi);
}

void Slider::SetValue(float v) {
    // Compares with the value as read, not as stored: if 5 is stored and maxValue drops to 3,
    // setting 3 fires nothing.
    float before = value();
    value_ = Constrain(v);
    if (value_ != before) onValueChanged.Invoke(value_);
}

int Dropdown::Constrain(int v) const {
    // Without options the upper bound would be -1, below the lower one, which clamp does not
    // allow.
    if (options.empty()) return 0;
    return std::clamp(v, 0, static_cast<int>(options.size()) - 1);
}

void Dropdown::SetValue(int v) {
    int before = value();
    // Stored before the event fires, so a listener reading value() gets the new index.
    value_ = Constrain(v);
    if (value_ != before) onValueChanged.Invoke(value_);
}

bool SendPointerDown(Runtime& rt, std::string_view objectName, PointerEventData e) {
    return SendPointer<&PointerHandler::OnPointerDown>(rt, objectName, e);
}
bool SendPointerUp(Runtime& rt, std::string_view objectName, PointerEventData e) {
    return SendPointer<&PointerHandler::OnPointerUp>(rt, objectName, e);
}
bool SendPointerDrag(Runtime& rt, std::string_view objectName, PointerEventData e) {
    return SendPointer<&PointerHandler::OnDrag>(rt, objectName, e);
}
bool SendPointerDrop(Runtime& rt, std::string_view objectName, PointerEventData e) {
    return SendPointer<&PointerHandler::OnDrop>(rt, objectName, e);
}

}  // namespace engine
