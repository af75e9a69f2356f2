#include "app/runner.h"

#include "app/race_commands.h"

#include <algorithm>
#include <charconv>
#include <cxxabi.h>
#include <typeinfo>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <istream>
#include <ostream>

#include "app/mission_commands.h"
#include "customization/looks.h"
#include "driving/car_additions.h"
#include "driving/dashboard.h"
#include "driving/traffic.h"
#include "driving/car_nitro.h"
#include "engine/ads.h"
#include "engine/analytics.h"
#include "engine/animator.h"
#include "engine/audio.h"
#include "engine/car_controller.h"
#include "engine/device.h"
#include "engine/graphics.h"
#include "engine/input.h"
#include "engine/minimap.h"
#include "engine/notices.h"
#include "engine/notifications.h"
#include "engine/numbers.h"
#include "engine/physics.h"
#include "engine/particles.h"
#include "engine/render.h"
#include "engine/render_scale.h"
#include "engine/rigid_body.h"
#include "engine/service_steps.h"
#include "engine/ui.h"
#include "engine/vehicle.h"
#include "garage/manager_menu.h"
#include "scenes/scenes.h"
#include "shell/ads.h"
#include "shell/interstitial.h"
#include "shell/scene_ids.h"

namespace brontavel {

namespace {

std::string Trim(const std::string& s) {
    size_t b = s.find_first_not_of(" \t\r");
    if (b == std::string::npos) return "";
    size_t e = s.find_last_not_of(" \t\r");
    return s.substr(b, e - b + 1);
}

// Splits "word rest of line".
std::pair<std::string, std::string> Head(const std::string& line) {
    size_t sp = line.find_first_of(" \t");
    if (sp == std::string::npos) return {line, ""};
    return {line.substr(0, sp), Trim(line.substr(sp + 1))};
}

std::string FormatValue(const engine::StoredValue& v) {
    switch (v.type) {
        case engine::ValueType::Int:
            return "int:" + std::to_string(v.i);
        case engine::ValueType::Float:
            return "float:" + engine::FloatToString(v.f);
        case engine::ValueType::String:
            return "str:" + v.s;
    }
    return "";
}

// An object by exact name, active or not (the first in scene order).
engine::GameObject* FindAny(engine::Runtime& rt, std::string_view name) {
    engine::GameObject* found = nullptr;
    rt.ForEachObject([&](engine::GameObject& o) {
        if (!found && o.name() == name) found = &o;
    });
    return found;
}

// "Root/Child/Object": the names from the object's root down to it.
std::string PathOf(const engine::GameObject& o) {
    std::string path = o.name();
    for (const engine::GameObject* p = o.parent(); p; p = p->parent()) path = p->name() + "/" + path;
    return path;
}

// The class name of a component, without its namespace ("RewardCash").
std::string ClassName(const engine::Component& c) {
    const char* mangled = typeid(c).name();
    int status = 0;
    char* demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    std::string name = status == 0 && demangled ? demangled : mangled;
    std::free(demangled);
    const size_t colon = name.rfind("::");
    return colon == std::string::npos ? name : name.substr(colon + 2);
}

// ---- argument bounds
constexpr float kMaxWaitSeconds = 86400;      // a day of play per command
constexpr long long kMaxFrames = 10'000'000;  // frames one command may run
constexpr int kMaxFps = 1000;
constexpr float kMaxClockHours = 100000;
constexpr float kMaxDrag = 10000;  // pointer units per drag
constexpr long long kMaxPaidMicros = 1'000'000'000'000;
constexpr float kDragSeconds = 0.5f;
constexpr size_t kQuoteLimit = 200;  // characters of a line an error quotes

// 'text' for an error message: at most kQuoteLimit characters (never a split UTF-8
// sequence), control characters shown as '?', and "..." after the quote when cut.
std::string Quote(std::string_view s) {
    bool cut = s.size() > kQuoteLimit;
    if (cut) {
        size_t n = kQuoteLimit;
        while (n > 0 && (static_cast<unsigned char>(s[n]) & 0xC0) == 0x80)
            --n;
        s = s.substr(0, n);
    }
    std::string out = "'";
    for (char c : s) {
        auto u = static_cast<unsigned char>(c);
        out += (u < 0x20 || u == 0x7f) ? '?' : c;
    }
    out += cut ? "'..." : "'";
    return out;
}

// A finite float within lo..hi.
bool ParseBounded(std::string_view text, float lo, float hi, float& out) {
    float v;
    if (!engine::ParseFloat(text, v) || !std::isfinite(v) || v < lo || v > hi) return false;
    out = v;
    return true;
}

// A whole number within lo..hi, written as ParseInt takes it (an optional '-', digits only).
bool ParseBounded(std::string_view text, long long lo, long long hi, long long& out) {
    if (text.empty() || text[0] == '+') return false;
    long long v = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc() || end != text.data() + text.size() || v < lo || v > hi) return false;
    out = v;
    return true;
}

// A word that reads as a number of any size or form ("1e39", "0x10", "+5", "inf"), in range
// or not.
bool ReadsAsNumber(std::string_view w) {
    if (!w.empty() && (w[0] == '+' || w[0] == '-')) w.remove_prefix(1);
    auto format = std::chars_format::general;
    if (w.size() > 2 && w[0] == '0' && (w[1] == 'x' || w[1] == 'X')) {
        w.remove_prefix(2);
        format = std::chars_format::hex;
    }
    if (w.empty() || w[0] == '+' || w[0] == '-') return false;
    double d;
    auto [end, ec] = std::from_chars(w.data(), w.data() + w.size(), d, format);
    return end == w.data() + w.size() &&
           (ec == std::errc() || ec == std::errc::result_out_of_range);
}

// Every word of the line reads as a number (an empty line does not).
bool AllNumbers(std::string_view line) {
    bool any = false;
    while (true) {
        const size_t b = line.find_first_not_of(" \t");
        if (b == std::string_view::npos) return any;
        line.remove_prefix(b);
        const size_t e = std::min(line.find_first_of(" \t"), line.size());
        if (!ReadsAsNumber(line.substr(0, e))) return false;
        any = true;
        line.remove_prefix(e);
    }
}

// A number for a report: three decimals at most, in the shortest form ("0.65", "-3.5", "40").
std::string Num(float v) {
    if (!std::isfinite(v)) return engine::FloatToString(v);
    double r = std::round(static_cast<double>(v) * 1000) / 1000;
    if (r == 0) r = 0;  // no "-0"
    return engine::FloatToString(static_cast<float>(r));
}

// One decimal place, never "-0.0".
std::string OneDecimal(float v) {
    char buf[64];
    double r = std::round(static_cast<double>(v) * 10) / 10;
    if (r == 0) r = 0;
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, r, std::chars_format::fixed, 1);
    return ec == std::errc() ? std::string(buf, end) : engine::FloatToString(v);
}

std::string Vec(engine::Vector3 v) {
    return Num(v.x) + " " + Num(v.y) + " " + Num(v.z);
}

// Euler angles in degrees, 0 up to 360 (a hair below 360 reads 0).
std::string Angles(engine::Vector3 v) {
    auto wrap = [](float a) {
        double r = std::round(static_cast<double>(a) * 1000) / 1000;
        r = std::fmod(r, 360.0);
        if (r < 0) r += 360;
        return Num(static_cast<float>(r));
    };
    return wrap(v.x) + " " + wrap(v.y) + " " + wrap(v.z);
}

std::string Colour(engine::Color c) {
    return Num(c.r) + " " + Num(c.g) + " " + Num(c.b) + " " + Num(c.a);
}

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

const char* ModeName(engine::ControlMode m) {
    switch (m) {
        case engine::ControlMode::TouchButtons:
            return "TouchButtons";
        case engine::ControlMode::Tilt:
            return "Tilt";
        case engine::ControlMode::SteeringWheel:
            return "SteeringWheel";
    }
    return "TouchButtons";
}

}  // namespace

std::string DefaultAssetDir() {
    if (const char* dir = std::getenv("BRONTAVEL_ASSETS"); dir && *dir) return dir;
    return BRONTAVEL_ASSET_DIR;
}

std::string StartSceneRefusal(std::string_view name) {
    const auto& starts = StartSceneNames();
    if (std::find(starts.begin(), starts.end(), name) != starts.end()) return "";
    std::string why = OpensBesideDriving(name) ? "it opens only beside the driving scene"
                                               : "no scene has that name";
    why += "; the scenes a run starts with:";
    for (size_t i = 0; i < starts.size(); ++i) why += (i ? ", " : " ") + starts[i];
    return why;
}

std::string DefaultStorePath() {
    std::filesystem::path base;
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg == '/')
        base = xdg;
    else if (const char* home = std::getenv("HOME"); home && *home)
        base = std::filesystem::path(home) / ".local" / "share";
    else
        base = ".";
    return (base / "brontavel" / "store.db").string();
}

namespace {

// The folder of the save file; the service files go beside it.
std::string SaveFolder(const std::string& storePath) {
    std::filesystem::path parent = std::filesystem::path(storePath).parent_path();
    return parent.empty() ? "." : parent.string();
}

constexpr float kRetrySeconds = 1.0f;

// Why the asset folder can't be used, "" when it can.
std::string AssetFolderProblem(const std::string& dir) {
    std::error_code ec;
    const auto status = std::filesystem::status(dir, ec);
    if (!std::filesystem::exists(status)) return "is missing";
    if (!std::filesystem::is_directory(status)) return "is not a folder";
    if (!std::filesystem::is_directory(std::filesystem::path(dir) / "Resources", ec))
        return "has no Resources folder";
    return "";
}

}  // namespace

Runner::Runner(RunnerOptions options) : options_(std::move(options)) {
    engine::RuntimeOptions ro;
    ro.headless = options_.headless;
    ro.assetDir = options_.assetDir.empty() ? DefaultAssetDir() : options_.assetDir;
    // Without its asset folder the game has no texts, settings or lists: it does not start,
    // and the save file is left alone.
    if (std::string why = AssetFolderProblem(ro.assetDir); !why.empty()) {
        const char* env = std::getenv("BRONTAVEL_ASSETS");
        const char* from = !options_.assetDir.empty() ? "as given"
                           : env && *env              ? "from $BRONTAVEL_ASSETS"
                                                      : "where the game was built";
        refusal_ = "the asset folder " + ro.assetDir + " " + why + " (" + from +
                   "); the game can't start without it";
        refusalCode_ = kExitNoAssets;
    }
    const std::string path = options_.storePath.empty() ? DefaultStorePath() : options_.storePath;
    const bool inMemory = path == ":memory:";
    if (!inMemory) ro.saveDir = SaveFolder(path);
    rt_ = std::make_unique<engine::Runtime>(std::move(ro));
    if (!inMemory && refusal_.empty()) {
        // The store lives inside the runtime, so the runtime outlives every call of its log.
        engine::Runtime* rt = rt_.get();
        rt_->SetStore(
            engine::Store::OpenFile(path, [rt](const std::string& l) { rt->log().Write(l); }));
        if (rt_->store().inUse()) {
            refusal_ = path + " is in use by another process";
            rt_->store().TakeNotices();
        }
    }
    // Values whose save failed are written again once a second of play.
    rt_->OnFrameEnd([rt = rt_.get(), next = 0.0f]() mutable {
        engine::Store& store = rt->store();
        if (store.unsavedCount() == 0 || rt->time().unscaledTime < next) return;
        next = rt->time().unscaledTime + kRetrySeconds;
        store.RetryUnsaved();
    });
    auto& device = rt_->Get<engine::Device>();
    device.screenWidth = options_.screenWidth;
    device.screenHeight = options_.screenHeight;
    device.dpi = options_.dpi;
    device.SetLocale(options_.language, options_.region);
    // For a person playing, ads end by themselves; scripts end them with "ads earn|close".
    if (!options_.headless) rt_->Get<engine::ads::MobileAds>().behaviour().autoFinish = true;
    if (options_.fps > 0) rt_->Get<engine::FrameRateMeter>().SetFixed(options_.fps);
    InstallScenes(*rt_);
}

Runner::~Runner() = default;

void Runner::EnsureLaunched() {
    if (launched_) return;
    launched_ = true;
    if (options_.scene.empty()) {
        rt_->Launch();
        return;
    }
    // Keep-alive objects and services come up as at a normal start; the named scene then
    // replaces the first one at the next frame.
    rt_->Launch();
    rt_->LoadScene(options_.scene);
}

void Runner::Step(float dt) {
    // The window's events go into the input of this frame, taken on what the last frame showed.
    if (window_ && !window_->PumpEvents()) windowClosed_ = true;
    rt_->Tick(dt);
    if (window_) window_->Present();
}

void Runner::RunFrames(long long n) {
    EnsureLaunched();
    for (long long i = 0; i < n && !rt_->quitRequested() && !windowClosed_; ++i)
        Step(options_.dt);
}

bool Runner::OpenWindow(std::string* why) {
    if (window_) return true;
    const WindowSupport* support = InstalledWindow();
    if (!support) {
        if (why) *why = "this build draws no window";
        return false;
    }
    window_ = support->open(*rt_, {options_.windowWidth, options_.windowHeight, options_.fonts}, why);
    return window_ != nullptr;
}

int Runner::Play(std::ostream& err) {
    if (Refuse(err)) return refusalCode_;
    ReportNotices(err, nullptr);
    EnsureLaunched();
    constexpr float kLongestFrame = 0.25f;  // a stall is not played as one long step
    while (!rt_->quitRequested() && window_ && window_->PumpEvents()) {
        const float dt = window_->Pace(rt_->Get<engine::Device>().targetFrameRate);
        rt_->Tick(std::clamp(dt, 0.001f, kLongestFrame));
        window_->Present();
        ReportNotices(err, nullptr);
    }
    return 0;
}

Runner::Outcome Runner::Execute(const std::string& raw, std::ostream& out, std::string& error) {
    std::string line = Trim(raw);
    if (line.empty() || line[0] == '#') return Outcome::Ok;
    auto [cmd, arg] = Head(line);
    auto& store = rt_->store();
    auto fail = [&](std::string message) {
        error = std::move(message);
        return Outcome::Error;
    };

    if (cmd == "set") {
        auto [key, value] = Head(arg);
        size_t colon = value.find(':');
        if (key.empty() || colon == std::string::npos)
            return fail("expected: set KEY int:V | float:V | str:V");
        std::string type = value.substr(0, colon), v = value.substr(colon + 1);
        if (type == "int") {
            std::int32_t i;
            if (!engine::ParseInt(v, i)) return fail("bad int " + Quote(v));
            store.SetInt(key, i);
        } else if (type == "float") {
            float f;
            if (!engine::ParseFloat(v, f)) return fail("bad float " + Quote(v));
            store.SetFloat(key, f);
        } else if (type == "str") {
            store.SetString(key, v);
        } else {
            return fail("unknown type " + Quote(type));
        }
        return Outcome::Ok;
    }
    if (cmd == "get") {
        if (arg.empty()) return fail("expected: get KEY");
        auto v = store.Peek(arg);
        out << arg << "=" << (v ? FormatValue(*v) : "absent") << "\n";
        return Outcome::Ok;
    }
    if (cmd == "wait") {
        float seconds;
        if (!ParseBounded(arg, 0.0f, kMaxWaitSeconds, seconds))
            return fail("bad seconds " + Quote(arg) + " (0 to 86400)");
        double frames =
            seconds == 0 ? 0 : std::ceil(static_cast<double>(seconds) / options_.dt - 1e-6);
        if (!(frames <= static_cast<double>(kMaxFrames)))
            return fail("too many frames: waiting " + Quote(arg) + " s at a frame time of " +
                        engine::FloatToString(options_.dt) + " s (at most 10000000 frames)");
        RunFrames(static_cast<long long>(frames));
        return Outcome::Ok;
    }
    if (cmd == "fps") {
        auto& meter = rt_->Get<engine::FrameRateMeter>();
        if (arg.empty()) {
            out << "fps: " << meter.framesPerSecond()
                << (meter.fixed() > 0 ? " fixed" : " measured") << "\n";
            return Outcome::Ok;
        }
        long long n;
        if (!ParseBounded(arg, 0, kMaxFps, n))
            return fail("bad frame rate " + Quote(arg) + " (0 to 1000)");
        meter.SetFixed(static_cast<int>(n));
        return Outcome::Ok;
    }
    if (cmd == "frames") {
        long long n;
        if (!ParseBounded(arg, 0, kMaxFrames, n))
            return fail("bad frame count " + Quote(arg) + " (0 to 10000000)");
        RunFrames(n);
        return Outcome::Ok;
    }

    EnsureLaunched();
    if (cmd == "click") {
        if (arg.empty()) return fail("expected: click NAME");
        std::string why;
        if (!engine::Click(*rt_, arg, &why))
            return fail("cannot click " + Quote(arg) + ": " + ClickRefusal(why));
        return Outcome::Ok;
    }
    if (cmd == "select" || cmd == "slide") {
        // "select NAME INDEX" picks a drop-down entry, "slide NAME VALUE" moves a slider, as a
        // player would: only on an active object, only to an entry or value it offers, and the
        // change event fires on a real change.
        size_t sp = arg.find_last_of(" \t");
        if (sp == std::string::npos) return fail("expected: " + cmd + " NAME VALUE");
        std::string name = Trim(arg.substr(0, sp)), value = arg.substr(sp + 1);
        if (cmd == "select") {
            auto* list = ActiveComponent<engine::Dropdown>(*rt_, name);
            if (!list || !list->enabled()) return fail("no active drop-down " + Quote(name));
            long long index;
            long long last = static_cast<long long>(list->options.size()) - 1;
            if (!ParseBounded(value, 0, last, index))
                return fail("bad index " + Quote(value) + " (0 to " + std::to_string(last) + ")");
            list->SetValue(static_cast<int>(index));
        } else {
            auto* slider = ActiveComponent<engine::Slider>(*rt_, name);
            if (!slider || !slider->enabled()) return fail("no active slider " + Quote(name));
            float v;
            if (!ParseBounded(value, slider->minValue, slider->maxValue, v))
                return fail("bad value " + Quote(value) + " (" + Num(slider->minValue) + " to " +
                            Num(slider->maxValue) + ")");
            slider->SetValue(v);
        }
        return Outcome::Ok;
    }
    if (cmd == "back") {
        if (!arg.empty()) return fail("back takes no argument");
        rt_->Get<engine::Device>().PressBack();
        RunFrames(1);
        return Outcome::Ok;
    }
    if (cmd == "press" || cmd == "release" || cmd == "tap") {
        // Pointer events on a UI object; the primary pointer follows for the next frame.
        if (arg.empty()) return fail("expected: " + cmd + " NAME");
        if (!rt_->Find(arg)) return fail("no active object " + Quote(arg));
        auto& input = rt_->Get<engine::Input>();
        if (cmd != "release") {
            engine::SendPointerDown(*rt_, arg, {});
            input.PressPointer();
        }
        if (cmd != "press") {
            engine::SendPointerUp(*rt_, arg, {});
            input.ReleasePointer();
        }
        if (cmd == "tap") RunFrames(1);
        return Outcome::Ok;
    }
    if (cmd == "tilt") {
        float x;
        if (!ParseBounded(arg, -1.0f, 1.0f, x))
            return fail("bad tilt " + Quote(arg) + " (-1 to 1)");
        rt_->Get<engine::DeviceTilt>().x = x;
        return Outcome::Ok;
    }
    if (cmd == "teleport") {
        float v[4];
        // "teleport NAME" (a line that is not numbers): onto an active object, a name or a
        // path, facing its heading.
        if (!AllNumbers(arg)) {
            if (arg.empty()) return fail("expected: teleport X Y Z YAW | teleport NAME");
            std::string why;
            if (!TeleportToObject(*rt_, arg, why)) return fail(why);
            return Outcome::Ok;
        }
        std::string rest = arg;
        for (int k = 0; k < 4; ++k) {
            auto [word, tail] = Head(rest);
            if (!ParseBounded(word, -100000.0f, 100000.0f, v[k]))
                return fail("expected: teleport X Y Z YAW (each -100000 to 100000), not " +
                            Quote(arg));
            rest = tail;
        }
        if (!rest.empty()) return fail("expected: teleport X Y Z YAW, not " + Quote(arg));
        engine::GameObject* car = rt_->Find("Player(Clone)");
        auto* body = car ? car->GetComponent<engine::RigidBody>() : nullptr;
        if (!body) return fail("no player car");
        // Dropped onto the ground below the point (the car's own layer left out).
        engine::Vector3 at{v[0], v[1], v[2]};
        engine::RaycastHit hit;
        const std::uint32_t others = ~(1u << static_cast<unsigned>(car->layer() & 31));
        if (rt_->Get<engine::Physics>().GroundBelow(at, &hit, others))
            at.y = hit.point.y;
        body->Teleport(at, engine::Quaternion::Euler(0, v[3], 0), true);
        return Outcome::Ok;
    }
    if (cmd == "drag") {
        auto [xs, ys] = Head(arg);
        float dx, dy;
        if (!ParseBounded(xs, -kMaxDrag, kMaxDrag, dx) || ys.find_first_of(" \t") != ys.npos ||
            !ParseBounded(ys, -kMaxDrag, kMaxDrag, dy))
            return fail("expected: drag DX DY (each -10000 to 10000), not " + Quote(arg));
        return Drag(dx, dy, error);
    }
    if (cmd == "key") {
        for (const auto& k : kKeys)
            if (arg == k.name) {
                auto& input = rt_->Get<engine::Input>();
                input.PressKey(k.key);
                RunFrames(1);
                input.ReleaseKey(k.key);
                return Outcome::Ok;
            }
        return fail("unknown key " + Quote(arg));
    }
    if (cmd == "scene") {
        out << "scenes:";
        for (engine::Scene* s : rt_->openScenes())
            out << " " << s->buildIndex() << ":" << s->name()
                << (s == rt_->activeScene() ? "*" : "");
        out << "\n";
        return Outcome::Ok;
    }
    if (cmd == "where") {
        if (!arg.empty()) return fail("where takes no argument");
        engine::GameObject* car = rt_->Find("Player(Clone)");
        if (!car) {
            out << "where none\n";
            return Outcome::Ok;
        }
        // The zone scenes and their streamed parts: every open scene but the menu and the base.
        std::string zones;
        for (engine::Scene* s : rt_->openScenes())
            if (s->buildIndex() != kSceneMenu && s->buildIndex() != kSceneDriving)
                zones += (zones.empty() ? "" : ",") + s->name();
        const engine::Vector3 p = car->transform().position();
        out << "where zones=" << zones << " x=" << OneDecimal(p.x) << " z=" << OneDecimal(p.z)
            << "\n";
        return Outcome::Ok;
    }
    if (cmd == "objects") {
        if (arg.empty() || arg.find_first_of(" \t") != std::string::npos)
            return fail("expected: objects COMPONENT");
        out << "objects " << arg << ":";
        rt_->ForEachObject([&](engine::GameObject& o) {
            if (!o.activeInHierarchy()) return;
            for (const auto& c : o.components())
                if (!c->destroyed() && ClassName(*c) == arg) {
                    out << " " << PathOf(o);
                    return;
                }
        });
        out << "\n";
        return Outcome::Ok;
    }
    if (cmd == "map") {
        if (!arg.empty()) return fail("map takes no argument");
        engine::MinimapNavigator* navigator = engine::MinimapNavigator::Current(*rt_);
        auto* map = navigator ? navigator->GetComponent<engine::MinimapMap>() : nullptr;
        if (!map) {
            out << "map none\n";
            return Outcome::Ok;
        }
        const engine::Vector3 d = navigator->destination();
        out << "map mode=" << (map->mode() == engine::MinimapMap::Mode::Navigator ? "navigator" : "full")
            << " destination=" << Num(d.x) << "," << Num(d.z) << " icons=" << navigator->iconCount()
            << "\n";
        return Outcome::Ok;
    }
    if (cmd == "find") {
        if (arg.empty()) return fail("expected: find NAME");
        if (rt_->Find(arg))
            out << arg << " active\n";
        else if (FindAny(*rt_, arg))
            out << arg << " inactive\n";
        else
            out << arg << " absent\n";
        return Outcome::Ok;
    }
    if (cmd == "text") {
        if (arg.empty()) return fail("expected: text NAME");
        auto* t = ActiveComponent<engine::Text>(*rt_, arg);
        if (!t) return fail("no active text " + Quote(arg));
        out << arg << ": \"" << t->text << "\"\n";
        return Outcome::Ok;
    }
    if (cmd == "anim") {
        if (arg.empty()) return fail("expected: anim NAME");
        auto* a = ActiveComponent<engine::Animator>(*rt_, arg);
        if (!a) return fail("no active animator " + Quote(arg));
        out << arg << ": \"" << a->currentState() << "\" "
            << (a->enabled() ? "enabled" : "disabled") << "\n";
        return Outcome::Ok;
    }
    if (cmd == "fill") {
        if (arg.empty()) return fail("expected: fill NAME");
        auto* image = ActiveComponent<engine::Image>(*rt_, arg);
        if (!image) return fail("no active image " + Quote(arg));
        out << arg << ": fill " << Num(image->fillAmount()) << " colour " << Colour(image->color)
            << "\n";
        return Outcome::Ok;
    }
    if (cmd == "alpha") {
        if (arg.empty()) return fail("expected: alpha NAME");
        auto* group = ActiveComponent<engine::CanvasGroup>(*rt_, arg);
        if (!group) return fail("no active canvas group " + Quote(arg));
        out << arg << ": alpha " << Num(group->alpha) << " seen "
            << Num(engine::GroupAlpha(group->gameObject())) << "\n";
        return Outcome::Ok;
    }
    if (cmd == "buttons") {
        out << "buttons:";
        for (engine::Button* b : engine::ActiveButtons(*rt_))
            out << " " << b->name();
        out << "\n";
        return Outcome::Ok;
    }
    // Reports without an argument.
    auto bare = [&](void (Runner::*describe)(std::ostream&)) {
        if (!arg.empty()) return fail(cmd + " takes no argument");
        (this->*describe)(out);
        return Outcome::Ok;
    };
    if (cmd == "autopilot") {
        if (arg != "on" && arg != "off") return fail("expected: autopilot on|off");
        std::string why;
        if (!SetAutopilot(*rt_, arg == "on", why)) return fail(why);
        return Outcome::Ok;
    }
    if (cmd == "race") {
        if (!arg.empty()) return fail("race takes no argument");
        out << DescribeRace(*rt_) << "\n";
        return Outcome::Ok;
    }
    if (cmd == "camera") return bare(&Runner::DescribeCamera);
    if (cmd == "car") return bare(&Runner::DescribeCar);
    if (cmd == "traffic") return bare(&Runner::DescribeTraffic);
    if (cmd == "dashboard") {
        if (!arg.empty()) return fail("dashboard takes no argument");
        auto* dash = rt_->FindObjectOfType<DashboardUI>();
        if (!dash) {
            out << "dashboard none\n";
            return Outcome::Ok;
        }
        auto text = [](const engine::Ref<engine::Text>& t) { return t ? t->text : std::string(); };
        const engine::Slider* bar = dash->slider.get();
        out << "dashboard speed=\"" << text(dash->KMHtext) << "\" unit=\"" << text(dash->KMHenLetra)
            << "\" gear=\"" << text(dash->GearText) << "\" rpm=" << Num(bar ? bar->value() : 0)
            << "\n";
        return Outcome::Ok;
    }
    if (cmd == "looks") {
        if (arg.empty()) return fail("expected: looks NAME");
        if (!DescribeLooks(arg, out)) return fail(Quote(arg) + " has no car");
        return Outcome::Ok;
    }
    if (cmd == "mission") {
        if (!arg.empty()) return fail("mission takes no argument");
        out << DescribeMission(*rt_) << "\n";
        return Outcome::Ok;
    }
    if (cmd == "graphics") return bare(&Runner::DescribeGraphics);
    if (cmd == "shot") {
        if (arg.empty()) return fail("expected: shot FILE");
        if (!window_) return fail("shot needs the window (run without --headless on a display)");
        std::string why;
        if (!window_->Shot(arg, &why)) return fail("cannot write " + Quote(arg) + ": " + why);
        return Outcome::Ok;
    }
    if (cmd == "window") {
        if (!arg.empty()) return fail("window takes no argument");
        if (!window_) return fail("window needs the window (run without --headless on a display)");
        const auto stats = window_->TakeFrameStats();
        char ms[32];
        std::snprintf(ms, sizeof ms, "%.2f", stats.msPerFrame);
        out << "window " << window_->width() << "x" << window_->height() << " frames=" << stats.frames
            << " ms=" << ms;
        if (const int voices = window_->Voices(); voices >= 0)
            out << " sound=on voices=" << voices;
        else
            out << " sound=off";
        out << "\n";
        return Outcome::Ok;
    }
    if (cmd == "onscreen") {
        if (arg.empty()) return fail("expected: onscreen NAME");
        if (!window_) return fail("onscreen needs the window (run without --headless on a display)");
        auto box = window_->BoxOf(arg);
        if (!box) {
            out << arg << " not drawn\n";
            return Outcome::Ok;
        }
        auto px = [](float v) { return std::to_string(static_cast<long>(std::lround(v))); };
        out << arg << " at " << px(box->x) << " " << px(box->y) << " " << px(box->w) << " "
            << px(box->h) << "\n";
        return Outcome::Ok;
    }
    if (cmd == "sounds") return bare(&Runner::DescribeSounds);
    if (cmd == "services") return bare(&Runner::DescribeServices);
    if (cmd == "events") {
        if (!arg.empty()) return fail("events takes no argument");
        unsigned long long missed = 0;
        auto fresh = rt_->Get<engine::Analytics>().TakeNew(&missed);
        if (missed) out << "events: " << missed << " earlier ones no longer kept\n";
        for (const auto& e : fresh)
            out << engine::Analytics::Format(e) << "\n";
        return Outcome::Ok;
    }
    if (cmd == "opened") {
        if (!arg.empty()) return fail("opened takes no argument");
        auto& device = rt_->Get<engine::Device>();
        unsigned long long missed = 0;
        auto fresh = device.OpenedSince(openedShown_, &missed);
        openedShown_ = device.openedCount();
        if (missed) out << "opened: " << missed << " earlier ones no longer kept\n";
        for (const auto& url : fresh)
            out << "opened " << url << "\n";
        return Outcome::Ok;
    }
    if (cmd == "audio") {
        if (!arg.empty()) return fail("audio takes no argument");
        out << "audio volume: " << Num(rt_->Get<engine::Audio>().listenerVolume()) << "\n"
            << "audio paused: " << (rt_->time().timeScale == 0 ? "yes" : "no") << "\n"
            << "audio app: " << (rt_->applicationPaused() ? "background" : "foreground") << "\n";
        return Outcome::Ok;
    }
    if (cmd == "controller") {
        if (!arg.empty()) return fail("controller takes no argument");
        const auto& car = rt_->Get<engine::CarControllerSettings>();
        out << "controller mode: " << ModeName(car.controlMode) << "\n"
            << "controller units: " << (car.units == engine::SpeedUnit::Kmh ? "Kmh" : "Mph")
            << "\n";
        return Outcome::Ok;
    }
    if (cmd == "app") {
        if (arg == "pause") {
            if (!rt_->applicationPaused()) rt_->ApplicationPause(true);
        } else if (arg == "resume") {
            if (rt_->applicationPaused()) rt_->ApplicationPause(false);
        } else if (arg == "quit") {
            rt_->ApplicationQuit();
            return Outcome::Quit;
        } else {
            return fail("expected: app pause | resume | quit");
        }
        return Outcome::Ok;
    }
    if (cmd == "ads") {
        auto& service = rt_->Get<engine::ads::MobileAds>();
        auto [sub, value] = Head(arg);
        if (arg.empty()) {
            DescribeAds(out);
        } else if (arg == "load ok" || arg == "load fail") {
            service.behaviour().loadsSucceed = arg == "load ok";
        } else if (arg == "earn") {
            if (!service.EarnShowing()) return fail("no rewarded video on screen");
        } else if (arg == "close") {
            if (!service.CloseShowing()) return fail("no ad on screen");
        } else if (sub == "paid") {
            long long micros;
            if (!ParseBounded(value, 0, kMaxPaidMicros, micros))
                return fail("bad micros " + Quote(value) + " (0 to 1000000000000)");
            service.behaviour().paid.valueMicros = micros;
        } else {
            return fail(
                "expected: ads | ads load ok|fail | ads earn | ads close | ads paid MICROS");
        }
        return Outcome::Ok;
    }
    if (cmd == "notifications") {
        if (!arg.empty()) return fail("notifications takes no argument");
        out << rt_->Get<engine::Notifications>().Describe();
        return Outcome::Ok;
    }
    if (cmd == "clock") {
        float hours;
        if (arg.empty() || arg[0] != '+' ||
            !ParseBounded(arg.substr(1), 0.0f, kMaxClockHours, hours))
            return fail("expected: clock +HOURS (0 to 100000), not " + Quote(arg));
        auto& n = rt_->Get<engine::Notifications>();
        size_t count = n.AdvanceClock(static_cast<double>(hours) * 3600);
        const auto& delivered = n.delivered();
        size_t shown = count < delivered.size() ? count : delivered.size();
        for (auto it = delivered.end() - static_cast<std::ptrdiff_t>(shown); it != delivered.end();
             ++it)
            out << "delivered \"" << it->title << "\": \"" << it->text << "\"\n";
        return Outcome::Ok;
    }
    return fail("unknown command " + Quote(cmd));
}

Runner::Outcome Runner::Drag(float dx, float dy, std::string& error) {
    double steps = std::ceil(static_cast<double>(kDragSeconds) / options_.dt - 1e-6);
    if (steps < 1) steps = 1;
    if (!(steps + 1 <= static_cast<double>(kMaxFrames))) {
        error = "too many frames: a drag at a frame time of " + engine::FloatToString(options_.dt) +
                " s (at most 10000000 frames)";
        return Outcome::Error;
    }
    auto& input = rt_->Get<engine::Input>();
    const bool pressHere = !input.GetPointerHeld();
    if (pressHere) input.PressPointer();
    const auto n = static_cast<long long>(steps);
    const engine::Vector2 step{dx / static_cast<float>(n), dy / static_cast<float>(n)};
    for (long long i = 0; i < n && !rt_->quitRequested() && !windowClosed_; ++i) {
        input.MovePointer(step);
        Step(options_.dt);
    }
    if (pressHere) {
        input.ReleasePointer();
        RunFrames(1);
    }
    return Outcome::Ok;
}

bool Runner::Refuse(std::ostream& err) {
    if (refusal_.empty()) return false;
    err << "brontavel: " << refusal_ << "\n";
    return true;
}

void Runner::ReportNotices(std::ostream& err, std::ostream* out) {
    auto say = [&](const std::vector<std::string>& notices) {
        for (const std::string& notice : notices) {
            if (out) *out << "brontavel: " << notice << "\n";
            err << "brontavel: " << notice << "\n";
        }
    };
    say(rt_->store().TakeNotices());
    say(rt_->Get<engine::Notices>().Take());
}

int Runner::RunScript(std::istream& in, std::ostream& out, std::ostream& err) {
    if (Refuse(err)) return refusalCode_;
    ReportNotices(err, nullptr);
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        std::string error;
        Outcome o = Execute(line, out, error);
        ReportNotices(err, nullptr);
        if (o == Outcome::Error) {
            out.flush();
            err << "line " << number << ": " << error << "\n";
            return 2;
        }
        if (o == Outcome::Quit || rt_->quitRequested() || windowClosed_) break;
    }
    out.flush();
    return 0;
}

void Runner::DescribeAds(std::ostream& out) {
    auto holder = [&](const char* name) -> engine::GameObject* { return rt_->Find(name); };
    out << "holders: typeGame=" << AdmobManagerInterstitial::typeGame(*rt_);
    if (auto* o = holder("AdmobInterstitial"))
        if (auto* i = o->GetComponent<AdmobManagerInterstitial>())
            out << " timerCity=" << engine::FormatF0(i->timerCity)
                << " cooldown=" << engine::FormatF0(i->timerLimit)
                << " requested=" << (i->requested ? 1 : 0);
    if (auto* o = holder("Rewarded"))
        if (auto* r = o->GetComponent<AdmobManagerRewarded>())
            out << " VideoCargado=" << r->VideoCargado << " VideoCompleto=" << r->VideoCompleto
                << " VideoIncompleto=" << r->VideoIncompleto;
    out << "\n" << rt_->Get<engine::ads::MobileAds>().Describe();
}

void Runner::DescribeCamera(std::ostream& out) {
    engine::Camera* cam = engine::MainCamera(*rt_);
    if (!cam) {
        out << "camera: none\n";
        return;
    }
    const auto& tr = cam->transform();
    const auto& vp = cam->viewport;
    out << "camera: " << cam->name() << "\n"
        << "camera position: " << Vec(tr.position()) << "\n"
        << "camera rotation: " << Angles(tr.eulerAngles()) << "\n"
        << "camera fov: " << Num(cam->fieldOfView) << "\n"
        << "camera far: " << Num(cam->farClip) << "\n"
        << "camera viewport: " << Num(vp.x) << " " << Num(vp.y) << " " << Num(vp.w) << " "
        << Num(vp.h) << "\n";
    // The menu's two camera components share the camera object; one drives it at a time.
    std::string driver;
    auto add = [&](const std::string& what) { driver += (driver.empty() ? "" : ", ") + what; };
    engine::GameObject& obj = cam->gameObject();
    if (auto* view = obj.GetComponent<CameraController>(); view && view->enabled()) {
        std::string which = "view ?";
        for (size_t i = 0; i < view->views.size(); ++i)
            if (view->currentView && view->views[i].get() == view->currentView.get())
                which = "view " + std::to_string(i) + " " + view->views[i]->name();
        add(which);
    }
    if (auto* orbit = obj.GetComponent<CameraRotate>(); orbit && orbit->enabled()) add("orbit");
    out << "camera driver: " << (driver.empty() ? "none" : driver) << "\n";
}

void Runner::DescribeGraphics(std::ostream& out) {
    const auto& device = rt_->Get<engine::Device>();
    const auto& graphics = rt_->Get<engine::Graphics>();
    int level = device.qualityLevel();
    const auto& names = device.qualityNames();
    out << "graphics quality: " << level;
    if (level >= 0 && static_cast<size_t>(level) < names.size())
        out << " " << names[static_cast<size_t>(level)];
    out << "\ngraphics render scale: ";
    engine::Camera* cam = engine::MainCamera(*rt_);
    auto* scale = cam ? cam->gameObject().GetComponent<engine::RenderScale>() : nullptr;
    if (scale)
        out << Num(scale->appliedScale()) << " set " << Num(scale->dynamicScale) << " static "
            << Num(scale->staticScale) << " antialiasing " << scale->antialiasing << " "
            << (scale->isActiveAndEnabled() ? "on" : "off") << "\n";
    else
        out << "none\n";
    out << "graphics target frame rate: " << device.targetFrameRate << "\n"
        << "graphics shadow distance: " << Num(graphics.shadowDistance) << "\n"
        << "graphics lod limit: " << graphics.maximumLODLevel << "\n";
}

void Runner::DescribeSounds(std::ostream& out) {
    auto& audio = rt_->Get<engine::Audio>();
    unsigned long long missed = 0;
    auto fresh = audio.PlayedSince(soundsShown_, &missed);
    soundsShown_ = audio.playCount();
    if (missed) out << "sounds: " << missed << " earlier ones no longer kept\n";
    for (const auto& p : fresh)
        if (p.oneShot) out << "sound " << p.clip << "\n";
    rt_->ForEachObject([&](engine::GameObject& o) {
        if (!o.activeInHierarchy()) return;
        for (engine::AudioSource* s : o.GetComponents<engine::AudioSource>())
            if (s->isActiveAndEnabled() && s->looping() && s->clip)
                out << "loop " << o.name() << ": " << s->clip->name << "\n";
    });
}

void Runner::DescribeCar(std::ostream& out) {
    engine::GameObject* car = rt_->Find("Player(Clone)");
    auto* c = car ? car->GetComponent<engine::CarController>() : nullptr;
    if (!c) {
        out << "car none\n";
        return;
    }
    auto one = [](float v) {
        char buf[64];
        double r = std::round(static_cast<double>(v) * 10) / 10;
        if (r == 0) r = 0;
        std::snprintf(buf, sizeof buf, "%.1f", r);
        return std::string(buf);
    };
    const engine::Transform& t = car->transform();
    engine::Vector3 p = t.position();
    double yaw = std::fmod(static_cast<double>(t.eulerAngles().y), 360.0);
    if (yaw < 0) yaw += 360;
    if (std::round(yaw * 10) / 10 >= 360) yaw = 0;
    auto* game = dynamic_cast<GameCarController*>(c);
    out << "car x=" << one(p.x) << " y=" << one(p.y) << " z=" << one(p.z)
        << " yaw=" << one(static_cast<float>(yaw)) << " speed=" << one(c->speed())
        << " gear=" << c->gear() << " rpm=" << one(c->rpm())
        << " flying=" << (game ? game->flying : 0) << " grounded=" << c->groundedWheels()
        << " nos=" << one(c->nitro.level) << " torque=" << one(c->engineTorque) << "\n";
}

void Runner::DescribeTraffic(std::ostream& out) {
    int cars = 0, moving = 0;
    rt_->ForEachObject([&](engine::GameObject& o) {
        auto* car = o.activeInHierarchy() ? o.GetComponent<TrafficCar>() : nullptr;
        if (!car) return;
        ++cars;
        if (car->currentSpeed() * 3.6f > 1) ++moving;
    });
    out << "traffic cars=" << cars << " moving=" << moving << "\n";
}

namespace {

std::string Hex(engine::Color c) {
    auto channel = [](float v) {
        return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255));
    };
    char buf[8];
    std::snprintf(buf, sizeof buf, "#%02X%02X%02X", channel(c.r), channel(c.g), channel(c.b));
    return buf;
}

engine::Material* FirstMaterial(const engine::GameObject* o) {
    auto* r = o ? o->GetComponent<engine::MeshRenderer>() : nullptr;
    return r && !r->materials.empty() ? r->materials.front().get() : nullptr;
}

// The number after `prefix` at the end of a texture's name ("Cars/M3/Design4" gives 4), or 0.
int NumberAfter(const engine::TextureRef& texture, std::string_view prefix) {
    if (!texture) return 0;
    std::string_view name = texture->name;
    const size_t at = name.rfind(prefix);
    if (at == std::string_view::npos) return 0;
    int n = 0;
    const char* first = name.data() + at + prefix.size();
    const char* last = name.data() + name.size();
    auto [end, ec] = std::from_chars(first, last, n);
    return ec == std::errc() && end == last ? n : 0;
}

// The one child shown among `<stem><k><suffix>`, k = 1..count; 0 for none or several.
int ShownChild(const engine::GameObject& parent, const std::string& stem, int count,
               const std::string& suffix = "") {
    int shown = 0;
    for (int k = 1; k <= count; ++k) {
        engine::Transform* t = parent.transform().Find(stem + std::to_string(k) + suffix);
        if (t && t->gameObject().activeSelf()) {
            if (shown) return 0;
            shown = k;
        }
    }
    return shown;
}

}  // namespace

bool Runner::DescribeLooks(std::string_view name, std::ostream& out) {
    engine::GameObject* car = rt_->Find(name);
    if (!car)  // a garage car not on display
        rt_->ForEachObject([&](engine::GameObject& o) {
            if (!car && o.name() == name) car = &o;
        });
    engine::Transform* body = car ? car->transform().Find("Body") : nullptr;
    engine::Transform* wheels = car ? car->transform().Find("Wheels") : nullptr;
    engine::Material* paint = body ? FirstMaterial(&body->gameObject()) : nullptr;
    if (!paint || !wheels) return false;

    // The paint: the car-paint finishes and designs, or chrome and satin on the standard shader.
    std::string finish = "none", colour = "none";
    int design = 0;
    if (paint->HasProperty(carpaint::kPaintColor) && paint->IsSet(carpaint::kMatCap)) {
        design = NumberAfter(paint->GetTexture(carpaint::kDiffuse), "/Design");
        const engine::TextureRef matcap = paint->GetTexture(carpaint::kMatCap);
        if (matcap && matcap->name.ends_with("/Metal"))
            finish = "metallic";
        else
            finish = paint->GetFloat(carpaint::kReflection) > 0 ? "gloss" : "matte";
        if (paint->IsSet(carpaint::kPaintColor))
            colour = Hex(paint->GetColor(carpaint::kPaintColor));
    } else if (paint->HasProperty(engine::Shaders::kMetallic)) {
        finish = paint->GetFloat(engine::Shaders::kMetallic) >= 0.5f ? "chrome" : "satin";
        if (paint->IsSet(engine::Shaders::kColor))
            colour = Hex(paint->GetColor(engine::Shaders::kColor));
    }

    // Rims: the set whose four wheels show, its material's colour; plain wheels have no set.
    const int rims = ShownChild(wheels->gameObject(), "Llantas", kRimSetCount, "01");
    engine::Transform* wheel =
        wheels->Find(rims ? "Llantas" + std::to_string(rims) + "01" : "Wheel1");
    engine::Material* rimMat = wheel ? FirstMaterial(&wheel->gameObject()) : nullptr;
    std::string rimColour = "none";
    if (rimMat && rimMat->IsSet(carpaint::kPaintColor))
        rimColour = Hex(rimMat->GetColor(carpaint::kPaintColor));

    const int spoiler = ShownChild(*car, "Aleron", kMaxSpoilers);

    // The nitro flame: the boost colour on the road, the particles' start colour in the garage.
    std::string flame = "none";
    if (engine::Transform* exhaust = car->transform().Find("Exhaust1")) {
        if (auto* f = exhaust->gameObject().GetComponent<ExhaustFlame>())
            flame = Hex(f->boostFlameColor);
        else if (auto* p = exhaust->gameObject().GetComponent<engine::ParticleSystem>())
            flame = Hex(p->main.startColor);
    }

    auto numberOrNone = [](int n) { return n > 0 ? std::to_string(n) : std::string("none"); };
    out << "looks paint=" << colour << " finish=" << finish << " design=" << numberOrNone(design)
        << " rims=" << numberOrNone(rims) << " rimcolor=" << rimColour
        << " spoiler=" << numberOrNone(spoiler) << " flame=" << flame << "\n";
    return true;
}

void Runner::DescribeServices(std::ostream& out) {
    out << "consent: " << (rt_->store().GetInt("Privacy") == 1 ? "yes" : "no") << "\n";
    for (const auto& step : rt_->Get<engine::ServiceSteps>().steps())
        out << "service " << step << "\n";
}

void Runner::DescribeScreen(std::ostream& out) {
    std::string ignored;
    Execute("scene", out, ignored);
    for (engine::Text* t : engine::VisibleTexts(*rt_))
        if (!t->text.empty()) out << "  " << t->name() << ": \"" << t->text << "\"\n";
    out << "buttons:";
    for (engine::Button* b : engine::ActiveButtons(*rt_))
        out << " " << b->name();
    out << "\nbalance: " << rt_->store().GetInt("coins") << "\n";
    // While driving: the car's speed.
    if (engine::GameObject* car = rt_->Find("Player(Clone)"))
        if (auto* c = car->GetComponent<engine::CarController>())
            out << "speed: " << static_cast<int>(std::lround(c->speed())) << " km/h\n";
}

int Runner::Interactive(std::istream& in, std::ostream& out, std::ostream& err) {
    if (Refuse(err)) return refusalCode_;
    out << "brontavel: type commands (wait, frames, fps, click, select, slide, press, release, "
           "tap, drag, key, back, get, set, scene, where, find, text, anim, fill, alpha, "
           "buttons, objects, map, camera, car, dashboard, looks, traffic, tilt, teleport, "
           "autopilot, race, graphics, audio, controller, sounds, events, opened, services, ads, "
           "notifications, clock, app), 'app quit' to leave\n";
    ReportNotices(err, &out);
    EnsureLaunched();
    RunFrames(1);
    ReportNotices(err, &out);
    DescribeScreen(out);
    std::string line;
    while (out << "> " << std::flush, std::getline(in, line)) {
        std::string error;
        const long long before = rt_->time().frameCount;
        Outcome o = Execute(line, out, error);
        if (o == Outcome::Error) err << error << "\n";
        if (o == Outcome::Quit || rt_->quitRequested()) {
            ReportNotices(err, &out);
            break;
        }
        // A person acts on what the game shows after the command has taken effect.
        if (rt_->time().frameCount == before) RunFrames(1);
        ReportNotices(err, &out);
        DescribeScreen(out);
    }
    return 0;
}

}  // namespace brontavel
