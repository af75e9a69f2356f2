// The runner's commands for the save store and the passing of time.
#include <cmath>
#include <cstdint>
#include <ostream>

#include "app/command_args.h"
#include "app/commands.h"
#include "engine/numbers.h"
#include "engine/render_scale.h"

namespace brontavel {

namespace {

constexpr float kMaxWaitSeconds = 86400;      // a day of play per command
constexpr long long kMaxFrames = 10'000'000;  // frames one command may run
constexpr int kMaxFps = 1000;

// Writes the same int:, float: and str: prefixes that Set reads, so a string "5" and an integer 5
// stay apart in the output.
std::string FormatValue(const engine::StoredValue& v) {
    switch (v.type) {
        case engine::ValueType::Int:
            return "int:" + std::to_string(v.i);
        case engine::ValueType::Float:
            return "float:" + engine::FloatToString(v.f);
        case engine::ValueType::String:
            return "str:" + v.s;
    }
    // Reached only when type holds a value outside the three cases above.
    return "";
}

Outcome Set(CommandCall& c) {
    auto [key, value] = Head(c.arg);
    // Splits at the first colon only, so a string may hold more of them: "str:a:b" stores "a:b",
    // and "str:" stores an empty string.
    size_t colon = value.find(':');
    if (key.empty() || colon == std::string::npos)
        return c.Fail("expected: set KEY int:V | float:V | str:V");
    std::string type = value.substr(0, colon), v = value.substr(colon + 1);
    auto& store = c.rt.store();
    if (type == "int") {
        std::int32_t i;
        // Parsing comes before the write, so a refused value leaves the store as it was.
        if (!engine::ParseInt(v, i)) return c.Fail("bad int " + Quote(v));
        store.SetInt(key, i);
    } else if (type == "float") {
        float f;
        if (!engine::ParseFloat(v, f)) return c.Fail("bad float " + Quote(v));
        store.SetFloat(key, f);
    } else if (type == "str") {
        store.SetString(key, v);
    } else {
        return c.Fail("unknown type " + Quote(type));
    }
    return Outcome::Ok;
}

Outcome Get(CommandCall& c) {
    if (!c.Named("get KEY")) return Outcome::Error;
    auto v = c.rt.store().Peek(c.arg);
    // A missing key is an answer and not an error. A stored string "absent" prints as str:absent
    // and can't be mistaken for it.
    c.out << c.arg << "=" << (v ? FormatValue(*v) : "absent") << "\n";
    return Outcome::Ok;
}

Outcome Wait(CommandCall& c) {
    float seconds;
    if (!ParseBounded(c.arg, 0.0f, kMaxWaitSeconds, seconds))
        return c.Fail("bad seconds " + Quote(c.arg) + " (0 to 86400)");
    const float dt = c.host.frameTime();
    // Rounds up so the whole time passes. The 1e-6 absorbs float error: 0.3 s at a frame time of
    // 0.1 s divides to about 3.00000007, which would otherwise run 4 frames instead of 3. Zero
    // seconds skips the division, since 0 / 0 would be NaN.
    double frames = seconds == 0 ? 0 : std::ceil(static_cast<double>(seconds) / dt - 1e-6);
    // Written as a negated test so that NaN fails too. It must precede the cast below, because
    // converting a double that long long can't hold is undefined. A full day fits only at frame
    // times of 0.00864 s or more.
    if (!(frames <= static_cast<double>(kMaxFrames)))
        return c.Fail("too many frames: waiting " + Quote(c.arg) + " s at a frame time of " +
                      engine::FloatToString(dt) + " s (at most 10000000 frames)");
    c.host.RunFrames(static_cast<long long>(frames));
    return Outcome::Ok;
}

Outcome Frames(CommandCall& c) {
    long long n;
    if (!ParseBounded(c.arg, 0, kMaxFrames, n))
        return c.Fail("bad frame count " + Quote(c.arg) + " (0 to 10000000)");
    c.host.RunFrames(n);
    return Outcome::Ok;
}

Outcome Fps(CommandCall& c) {
    auto& meter = c.rt.Get<engine::FrameRateMeter>();
    if (c.arg.empty()) {
        // Only a fixed rate above zero counts as fixed, so a rate of 0 is reported as measured.
        c.out << "fps: " << meter.framesPerSecond()
              << (meter.fixed() > 0 ? " fixed" : " measured") << "\n";
        return Outcome::Ok;
    }
    long long n;
    if (!ParseBounded(c.arg, 0, kMaxFps, n))
        return c.Fail("bad frame rate " + Quote(c.arg) + " (0 to 1000)");
    meter.SetFixed(static_cast<int>(n));
    return Outcome::Ok;
}

// None of them opens the game: a value set before the first frames acts before the first
// scene opens, and `wait` and `frames` open it with their first frame.
constexpr Command kCommands[] = {
    {"set", "set KEY int:V / set KEY float:V / set KEY str:V", "stores a value", Set, false},
    {"get", "get KEY", "prints a stored value", Get, false},
    {"wait", "wait SECONDS", "runs frames for that much time", Wait, false},
    {"frames", "frames N", "runs N frames", Frames, false},
    {"fps", "fps N / fps", "fixes the reported frame rate, or prints it", Fps, false},
};

}  // namespace

std::span<const Command> StoreAndTimeCommands() { return kCommands; }

}  // namespace brontavel
