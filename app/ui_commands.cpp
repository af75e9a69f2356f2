// The runner's commands for the UI and the input: clicks, drop-downs and sliders, the
// pointer, keys and tilt, and what the UI shows.
#include <cmath>
#include <ostream>

#include "app/command_args.h"
#include "app/commands.h"
#include "app/report_format.h"
#include "engine/animator.h"
#include "engine/device.h"
#include "engine/input.h"
#include "engine/numbers.h"
#include "engine/ui.h"
#include "engine/vehicle.h"

namespace brontavel {

namespace {

constexpr float kMaxDrag = 10000;  // pointer units per drag
constexpr float kDragSeconds = 0.5f;
constexpr long long kMaxFrames = 10'000'000;  // frames one command may run

// The component T on the active object called name, or null.
template <typename T>
T* ActiveComponent(engine::Runtime& rt, std::string_view name) {
    engine::GameObject* o = rt.Find(name);
    return o ? o->GetComponent<T>() : nullptr;
}

// The engine's reason for a refused click, without the name it repeats (the message quotes
// the name once).
std::string ClickRefusal(const std::string& why) {
    for (const char* reason :
         {"has no button", "is disabled", "is not interactable", "is in a non-interactable group"})
        if (why.find(reason) != std::string::npos)
            return std::string(why.find("button") == 0 ? "its button " : "it ") + reason;
    return "no active object has that name";
}

struct KeyName {
    const char* name;
    engine::Key key;
};
constexpr KeyName kKeys[] = {
    {"Space", engine::Key::Space},
    {"Escape", engine::Key::Escape},
    {"Return", engine::Key::Return},
    {"Tab", engine::Key::Tab},
    {"LeftShift", engine::Key::LeftShift},
    {"RightShift", engine::Key::RightShift},
    {"LeftControl", engine::Key::LeftControl},
    {"RightControl", engine::Key::RightControl},
    {"LeftAlt", engine::Key::LeftAlt},
    {"RightAlt", engine::Key::RightAlt},
    {"UpArrow", engine::Key::UpArrow},
    {"DownArrow", engine::Key::DownArrow},
    {"LeftArrow", engine::Key::LeftArrow},
    {"RightArrow", engine::Key::RightArrow},
    {"W", engine::Key::W},
    {"A", engine::Key::A},
    {"S", engine::Key::S},
    {"D", engine::Key::D},
    {"Q", engine::Key::Q},
    {"E", engine::Key::E},
};

Outcome Click(CommandCall& c) {
    if (!c.Named("click NAME")) return Outcome::Error;
    std::string why;
    if (!engine::Click(c.rt, c.arg, &why))
        return c.Fail("cannot click " + Quote(c.arg) + ": " + ClickRefusal(why));
    return Outcome::Ok;
}

// "select NAME INDEX" picks a drop-down entry, "slide NAME VALUE" moves a slider, as a
// player would: only on an active object, only to an entry or value it offers, and the
// change event fires on a real change.
Outcome SelectOrSlide(CommandCall& c) {
    size_t sp = c.arg.find_last_of(" \t");
    if (sp == std::string::npos) return c.Fail("expected: " + c.name + " NAME VALUE");
    std::string name = Trim(c.arg.substr(0, sp)), value = c.arg.substr(sp + 1);
    if (c.name == "select") {
        auto* list = ActiveComponent<engine::Dropdown>(c.rt, name);
        if (!list || !list->enabled()) return c.Fail("no active drop-down " + Quote(name));
        long long index;
        long long last = static_cast<long long>(list->options.size()) - 1;
        if (!ParseBounded(value, 0, last, index))
            return c.Fail("bad index " + Quote(value) + " (0 to " + std::to_string(last) + ")");
        list->SetValue(static_cast<int>(index));
    } else {
        auto* slider = ActiveComponent<engine::Slider>(c.rt, name);
        if (!slider || !slider->enabled()) return c.Fail("no active slider " + Quote(name));
        float v;
        if (!ParseBounded(value, slider->minValue, slider->maxValue, v))
            return c.Fail("bad value " + Quote(value) + " (" + Num(slider->minValue) + " to " +
                          Num(slider->maxValue) + ")");
        slider->SetValue(v);
    }
    return Outcome::Ok;
}

Outcome Back(CommandCall& c) {
    if (!c.arg.empty()) return c.Fail("back takes no argument");
    c.rt.Get<engine::Device>().PressBack();
    c.host.RunFrames(1);
    return Outcome::Ok;
}

// Pointer events on a UI object; the primary pointer follows for the next frame.
Outcome Pointer(CommandCall& c) {
    if (!c.Named(c.name + " NAME")) return Outcome::Error;
    if (!c.rt.Find(c.arg)) return c.Fail("no active object " + Quote(c.arg));
    auto& input = c.rt.Get<engine::Input>();
    if (c.name != "release") {
        engine::SendPointerDown(c.rt, c.arg, {});
        input.PressPointer();
    }
    if (c.name != "press") {
        engine::SendPointerUp(c.rt, c.arg, {});
        input.ReleasePointer();
    }
    if (c.name == "tap") c.host.RunFrames(1);
    return Outcome::Ok;
}

Outcome Tilt(CommandCall& c) {
    float x;
    if (!ParseBounded(c.arg, -1.0f, 1.0f, x))
        return c.Fail("bad tilt " + Quote(c.arg) + " (-1 to 1)");
    c.rt.Get<engine::DeviceTilt>().x = x;
    return Outcome::Ok;
}

// The primary pointer held for half a second of frames, moved (dx, dy) in equal steps.
Outcome Drag(CommandCall& c) {
    auto [xs, ys] = Head(c.arg);
    float dx, dy;
    if (!ParseBounded(xs, -kMaxDrag, kMaxDrag, dx) || ys.find_first_of(" \t") != ys.npos ||
        !ParseBounded(ys, -kMaxDrag, kMaxDrag, dy))
        return c.Fail("expected: drag DX DY (each -10000 to 10000), not " + Quote(c.arg));
    const float dt = c.host.frameTime();
    double steps = std::ceil(static_cast<double>(kDragSeconds) / dt - 1e-6);
    if (steps < 1) steps = 1;
    if (!(steps + 1 <= static_cast<double>(kMaxFrames)))
        return c.Fail("too many frames: a drag at a frame time of " + engine::FloatToString(dt) +
                      " s (at most 10000000 frames)");
    auto& input = c.rt.Get<engine::Input>();
    const bool pressHere = !input.GetPointerHeld();
    if (pressHere) input.PressPointer();
    const auto n = static_cast<long long>(steps);
    const engine::Vector2 step{dx / static_cast<float>(n), dy / static_cast<float>(n)};
    for (long long i = 0; i < n && !c.host.stopped(); ++i) {
        input.MovePointer(step);
        c.host.Step(dt);
    }
    if (pressHere) {
        input.ReleasePointer();
        c.host.RunFrames(1);
    }
    return Outcome::Ok;
}

Outcome Key(CommandCall& c) {
    for (const auto& k : kKeys)
        if (c.arg == k.name) {
            auto& input = c.rt.Get<engine::Input>();
            input.PressKey(k.key);
            c.host.RunFrames(1);
            input.ReleaseKey(k.key);
            return Outcome::Ok;
        }
    return c.Fail("unknown key " + Quote(c.arg));
}

Outcome Text(CommandCall& c) {
    if (!c.Named("text NAME")) return Outcome::Error;
    auto* t = ActiveComponent<engine::Text>(c.rt, c.arg);
    if (!t) return c.Fail("no active text " + Quote(c.arg));
    c.out << c.arg << ": \"" << t->text << "\"\n";
    return Outcome::Ok;
}

Outcome Anim(CommandCall& c) {
    if (!c.Named("anim NAME")) return Outcome::Error;
    auto* a = ActiveComponent<engine::Animator>(c.rt, c.arg);
    if (!a) return c.Fail("no active animator " + Quote(c.arg));
    c.out << c.arg << ": \"" << a->currentState() << "\" "
          << (a->enabled() ? "enabled" : "disabled") << "\n";
    return Outcome::Ok;
}

Outcome Fill(CommandCall& c) {
    if (!c.Named("fill NAME")) return Outcome::Error;
    auto* image = ActiveComponent<engine::Image>(c.rt, c.arg);
    if (!image) return c.Fail("no active image " + Quote(c.arg));
    c.out << c.arg << ": fill " << Num(image->fillAmount()) << " colour " << Colour(image->color)
          << "\n";
    return Outcome::Ok;
}

Outcome Alpha(CommandCall& c) {
    if (!c.Named("alpha NAME")) return Outcome::Error;
    auto* group = ActiveComponent<engine::CanvasGroup>(c.rt, c.arg);
    if (!group) return c.Fail("no active canvas group " + Quote(c.arg));
    c.out << c.arg << ": alpha " << Num(group->alpha) << " seen "
          << Num(engine::GroupAlpha(group->gameObject())) << "\n";
    return Outcome::Ok;
}

Outcome Buttons(CommandCall& c) {
    c.out << "buttons:";
    for (engine::Button* b : engine::ActiveButtons(c.rt))
        c.out << " " << b->name();
    c.out << "\n";
    return Outcome::Ok;
}

constexpr Command kCommands[] = {
    {"click", "click NAME", "clicks a usable button", Click},
    {"select", "select NAME INDEX", "picks a drop-down's entry", SelectOrSlide},
    {"slide", "slide NAME VALUE", "moves a slider", SelectOrSlide},
    {"back", "back", "holds the device back key for a frame", Back},
    {"press", "press NAME", "pointer down on an object", Pointer},
    {"release", "release NAME", "pointer up on an object", Pointer},
    {"tap", "tap NAME", "pointer down and up on an object, and a frame", Pointer},
    {"tilt", "tilt X", "tilts the device", Tilt},
    {"drag", "drag DX DY", "drags the pointer over half a second", Drag},
    {"key", "key NAME", "holds a key for a frame", Key},
    {"text", "text NAME", "prints an object's text", Text},
    {"anim", "anim NAME", "prints an animator's state", Anim},
    {"fill", "fill NAME", "prints an image's fill and colour", Fill},
    {"alpha", "alpha NAME", "prints a canvas group's alpha", Alpha},
    {"buttons", "buttons", "prints the usable buttons", Buttons},
};

}  // namespace

std::span<const Command> UiAndInputCommands() { return kCommands; }

}  // namespace brontavel
