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
#include "engine/key_bindings.h"
#include "engine/numbers.h"
#include "engine/ui.h"
#include "engine/ui_layout.h"
#include "engine/vehicle.h"

namespace brontavel {

namespace {

constexpr float kMaxDrag = 10000;  // pointer units per drag
constexpr float kDragSeconds = 0.5f;
constexpr long long kMaxFrames = 10'000'000;  // frames one command may run

// The component T on the active object called name, or null.
template <typename T>
T* ActiveComponent(engine::Runtime& rt, std::string_view name) {
    // A missing object and a missing component both give null, so callers report them with one
    // message. Whether the component is enabled is not tested here; SelectOrSlide tests that
    // itself.
    engine::GameObject* o = rt.Find(name);
    return o ? o->GetComponent<T>() : nullptr;
}

// The engine's reason for a refused click, without the name it repeats (the message quotes
// the name once).
std::string ClickRefusal(const std::string& why) {
    // Looks for the engine's own phrases inside why, and the first match in this order wins. The
    // texts must stay in step with the engine's wording: a reason not listed here falls through to
    // the message about the name.
    for (const char* reason :
         {"has no button", "is disabled", "is not interactable", "is in a non-interactable group"})
        if (why.find(reason) != std::string::npos)
            return std::string(why.find("button") == 0 ? "its button " : "it ") + reason;
    return "no active object has that name";
}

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
    // Splits at the last blank because object names may contain spaces: "slide Music Volume 0.5"
    // gives the name "Music Volume" and the value "0.5".
    size_t sp = c.arg.find_last_of(" \t");
    if (sp == std::string::npos) return c.Fail("expected: " + c.name + " NAME VALUE");
    std::string name = Trim(c.arg.substr(0, sp)), value = c.arg.substr(sp + 1);
    if (c.name == "select") {
        auto* list = ActiveComponent<engine::Dropdown>(c.rt, name);
        if (!list || !list->enabled()) return c.Fail("no active drop-down " + Quote(name));
        long long index;
        // The cast comes before the subtraction, so an empty list gives -1 instead of wrapping
        // around. The range is then 0 to -1, which no index can meet.
        long long last = static_cast<long long>(list->options.size()) - 1;
        if (!ParseBounded(value, 0, last, index))
            return c.Fail("bad index " + Quote(value) + " (0 to " + std::to_string(last) + ")");
        list->SetValue(static_cast<int>(index));
    } else {
        auto* slider = ActiveComponent<engine::Slider>(c.rt, name);
        if (!slider || !slider->enabled()) return c.Fail("no active slider " + Quote(name));
        float v;
        // The limits are the slider's own, read at the time of the command. A value outside them
        // is refused here and not clamped, so a script learns of its mistake.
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
    // The frame belongs to the command, so the next command starts after the game has run once
    // with the back press.
    c.host.RunFrames(1);
    return Outcome::Ok;
}

// Pointer events on a UI object; the primary pointer follows for the next frame.
Outcome Pointer(CommandCall& c) {
    if (!c.Named(c.name + " NAME")) return Outcome::Error;
    if (!c.rt.Find(c.arg)) return c.Fail("no active object " + Quote(c.arg));
    auto& input = c.rt.Get<engine::Input>();
    // One handler serves three commands: press skips the up half, release skips the down half and
    // tap does both.
    if (c.name != "release") {
        engine::SendPointerDown(c.rt, c.arg, {});
        input.PressPointer();
    }
    if (c.name != "press") {
        engine::SendPointerUp(c.rt, c.arg, {});
        input.ReleasePointer();
    }
    // For a tap the down and the up are both sent before this frame, so the frame sees a pointer
    // already released. press and release run no frame; their effect on per-frame input waits for
    // a later command that does.
    if (c.name == "tap") c.host.RunFrames(1);
    return Outcome::Ok;
}

Outcome Tilt(CommandCall& c) {
    float x;
    if (!ParseBounded(c.arg, -1.0f, 1.0f, x))
        return c.Fail("bad tilt " + Quote(c.arg) + " (-1 to 1)");
    // Sets the x axis alone and runs no frame.
    c.rt.Get<engine::DeviceTilt>().x = x;
    return Outcome::Ok;
}

// The primary pointer held for half a second of frames, moved (dx, dy) in equal steps.
Outcome Drag(CommandCall& c) {
    auto [xs, ys] = Head(c.arg);
    float dx, dy;
    // Head takes off the first word, so a blank left in ys means a third argument: "drag 1 2 3" is
    // refused and not read as "drag 1 2".
    if (!ParseBounded(xs, -kMaxDrag, kMaxDrag, dx) || ys.find_first_of(" \t") != ys.npos ||
        !ParseBounded(ys, -kMaxDrag, kMaxDrag, dy))
        return c.Fail("expected: drag DX DY (each -10000 to 10000), not " + Quote(c.arg));
    const float dt = c.host.frameTime();
    // Rounds up with the same small allowance as the wait command: at 1/60 s a frame, half a
    // second is 30 steps.
    double steps = std::ceil(static_cast<double>(kDragSeconds) / dt - 1e-6);
    // A huge frame time can bring the quotient down to 1e-6 or less, which rounds to zero steps.
    // One step is the least that still moves the pointer and keeps the divisions by n valid.
    if (steps < 1) steps = 1;
    // The added 1 is the frame that follows the release. The negated form also turns away NaN and
    // infinity before the cast to long long.
    if (!(steps + 1 <= static_cast<double>(kMaxFrames)))
        return c.Fail("too many frames: a drag at a frame time of " + engine::FloatToString(dt) +
                      " s (at most 10000000 frames)");
    auto& input = c.rt.Get<engine::Input>();
    // A pointer already held, for example by an earlier press command, is neither pressed nor
    // released here. A script can so chain several drags in one hold and end it with release.
    const bool pressHere = !input.GetPointerHeld();
    if (pressHere) input.PressPointer();
    const auto n = static_cast<long long>(steps);
    // A drag of 600 units in 30 steps moves 20 units per frame.
    const engine::Vector2 step{dx / static_cast<float>(n), dy / static_cast<float>(n)};
    // A stopped host ends the drag early, with only part of the distance covered. The release
    // below still happens, so the pointer isn't left held.
    for (long long i = 0; i < n && !c.host.stopped(); ++i) {
        // The move goes before the step so that the frame about to run sees it.
        input.MovePointer(step);
        c.host.Step(dt);
    }
    if (pressHere) {
        input.ReleasePointer();
        // Gives the game one frame in which the pointer is up, which the steps above never showed
        // it.
        c.host.RunFrames(1);
    }
    return Outcome::Ok;
}

// A key's name, or a pad input the bindings name ("pad:a").
bool KnownInput(engine::Runtime& rt, const std::string& name) {
    // Key::Count stands for "no such key" in what KeyNamed returns.
    if (engine::KeyNamed(name) != engine::Key::Count) return true;
    // Pad inputs have no fixed list here: a name is known only while some binding uses it, so
    // changing the bindings changes what the key commands accept.
    if (!name.starts_with("pad:")) return false;
    for (const engine::KeyBinding& b : rt.Get<engine::KeyBindings>().bindings)
        if (b.input == name) return true;
    return false;
}

// "key NAME" holds a key for one frame; "keydown" / "keyup" press and release it. Each goes
// through the bindings as the window's keyboard and pad do.
Outcome Key(CommandCall& c) {
    if (!KnownInput(c.rt, c.arg)) return c.Fail("unknown key " + Quote(c.arg));
    auto& keys = c.rt.Get<engine::KeyBindings>();
    if (c.name == "keyup") {
        keys.Release(c.arg);
        return Outcome::Ok;
    }
    keys.Press(c.arg);
    // keydown stops after the press and leaves the key held until a keyup. key runs its frame
    // between the press and the release, and the release itself gets no frame, so the game meets
    // it in the next one that runs.
    if (c.name == "key") {
        c.host.RunFrames(1);
        keys.Release(c.arg);
    }
    return Outcome::Ok;
}

// Lays the UI out anew at the device's current screen size on each call, so Ui, PointerAt and
// Buttons answer for the present state and not for the last frame drawn.
engine::UiScreen LaidOut(engine::Runtime& rt) {
    const auto& d = rt.Get<engine::Device>();
    return engine::LayOutUi(rt, d.screenWidth, d.screenHeight);
}

// A caption in double quotes, its quotes and line breaks escaped.
std::string Caption(const std::string& s) {
    std::string out = "\"";
    for (char ch : s) {
        // Backslashes are escaped along with quotes so that a caption holding a backslash and an n
        // prints differently from one holding a line break.
        if (ch == '"' || ch == '\\') out += '\\';
        // A raw line break would split the one-line record that Ui prints for each element.
        if (ch == '\n') {
            out += "\\n";
            continue;
        }
        out += ch;
    }
    return out + "\"";
}

// Halves round away from zero: 2.5 gives 3 and -2.5 gives -3.
int Px(float v) { return static_cast<int>(std::lround(v)); }

Outcome Ui(CommandCall& c) {
    if (!c.arg.empty()) return c.Fail("ui takes no argument");
    // Held in a local through the loop, as the audit lines refer to their boxes by pointer.
    const engine::UiScreen screen = LaidOut(c.rt);
    int problems = 0;
    for (const engine::UiAuditLine& l : engine::AuditUi(screen)) {
        const engine::UiBox& b = *l.box;
        c.out << "ui " << b.object->name() << " kind=" << l.kind << " at " << Px(b.x) << " " << Px(b.y) << " "
              << Px(b.w) << " " << Px(b.h);
        // From here on a field is printed only when it applies, so a reader of the output has to
        // go by the field's name and not by its position.
        if (l.hasCaption) c.out << " caption=" << Caption(l.caption);
        if (!l.coveredBy.empty()) c.out << " covered-by=" << l.coveredBy;
        if (!l.under.empty()) c.out << " under=" << l.under;
        if (l.offscreen) c.out << " offscreen";
        if (l.clipped) c.out << " clipped";
        if (l.rawCaption) c.out << " raw-caption";
        if (!l.overlaps.empty()) c.out << " overlaps=" << l.overlaps;
        c.out << "\n";
        // Counts lines and not flags: an element that is both clipped and offscreen adds at most
        // one.
        if (l.problem()) ++problems;
    }
    // The total is printed even when it is 0, and problems don't make the command fail. A script
    // has to read this line to judge the screen.
    c.out << "ui problems=" << problems << "\n";
    return Outcome::Ok;
}

// "pointer X Y": a tap at screen pixels, held for one frame, through the window's hit testing.
Outcome PointerAt(CommandCall& c) {
    auto [xs, ys] = Head(c.arg);
    float x, y;
    if (!ParseBounded(xs, -100000.0f, 100000.0f, x) || ys.find_first_of(" \t") != ys.npos ||
        !ParseBounded(ys, -100000.0f, 100000.0f, y))
        return c.Fail("expected: pointer X Y (screen pixels), not " + Quote(c.arg));
    // The same layout serves the hit test and the press, so the name printed and the press go by
    // the same boxes.
    const engine::UiScreen screen = LaidOut(c.rt);
    const engine::UiHit hit = engine::HitTest(screen, x, y);
    // A control that is hit but not usable prints as "nothing", the same as empty space. The press
    // is sent in either case.
    c.out << "pointer " << Num(x) << " " << Num(y) << " hit "
          << (hit.control && hit.usable ? hit.control->name() : std::string("nothing")) << "\n";
    auto& pointer = c.rt.Get<engine::UiPointer>();
    pointer.Down(screen, x, y);
    c.host.RunFrames(1);
    // Let go only after the frame has run; no further frame follows within this command.
    pointer.Up();
    return Outcome::Ok;
}

Outcome Text(CommandCall& c) {
    if (!c.Named("text NAME")) return Outcome::Error;
    auto* t = ActiveComponent<engine::Text>(c.rt, c.arg);
    if (!t) return c.Fail("no active text " + Quote(c.arg));
    // The text goes out as it is, without the escapes of Caption, so a line break in it also
    // breaks the output.
    c.out << c.arg << ": \"" << t->text << "\"\n";
    return Outcome::Ok;
}

Outcome Anim(CommandCall& c) {
    if (!c.Named("anim NAME")) return Outcome::Error;
    auto* a = ActiveComponent<engine::Animator>(c.rt, c.arg);
    if (!a) return c.Fail("no active animator " + Quote(c.arg));
    // A disabled animator is still reported, with its state.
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
    // Prints the group's own alpha first and then what GroupAlpha gives for its object, since the
    // two can differ.
    c.out << c.arg << ": alpha " << Num(group->alpha) << " seen "
          << Num(engine::GroupAlpha(group->gameObject())) << "\n";
    return Outcome::Ok;
}

Outcome Buttons(CommandCall& c) {
    c.out << "buttons:";
    // With no button in reach the line is just "buttons:".
    for (engine::GameObject* o : engine::ReachableButtons(LaidOut(c.rt))) c.out << " " << o->name();
    c.out << "\n";
    return Outcome::Ok;
}

// Handlers shared by several rows tell them apart by name, so a rename here needs the same change
// in the handler. With "select" renamed, SelectOrSlide would treat the command as a slider move.
// These rows leave the last field at its default, where the store and time commands set it to
// false.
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
    {"keydown", "keydown NAME", "presses a key", Key},
    {"keyup", "keyup NAME", "releases a key", Key},
    {"ui", "ui", "prints the screen as laid out", Ui},
    {"pointer", "pointer X Y", "taps the screen at X Y", PointerAt},
    {"text", "text NAME", "prints an object's text", Text},
    {"anim", "anim NAME", "prints an animator's state", Anim},
    {"fill", "fill NAME", "prints an image's fill and colour", Fill},
    {"alpha", "alpha NAME", "prints a canvas group's alpha", Alpha},
    {"buttons", "buttons", "prints the buttons a tap reaches", Buttons},
};

}  // namespace

// The table has static storage, so the span stays valid for the whole run.
std::span<const Command> UiAndInputCommands() { return kCommands; }

}  // namespace brontavel
