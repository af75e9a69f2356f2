#include "app/runner.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <istream>
#include <ostream>

#include "engine/ads.h"
#include "engine/analytics.h"
#include "engine/device.h"
#include "engine/notifications.h"
#include "engine/numbers.h"
#include "engine/render_scale.h"
#include "engine/ui.h"
#include "scenes/scenes.h"
#include "shell/ads.h"
#include "shell/interstitial.h"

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

}  // namespace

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

}  // namespace

Runner::Runner(RunnerOptions options) : options_(std::move(options)) {
    engine::RuntimeOptions ro;
    ro.headless = options_.headless;
    const std::string path = options_.storePath.empty() ? DefaultStorePath() : options_.storePath;
    const bool inMemory = path == ":memory:";
    if (!inMemory) ro.saveDir = SaveFolder(path);
    rt_ = std::make_unique<engine::Runtime>(std::move(ro));
    if (!inMemory) {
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
    rt_->Launch();
}

void Runner::RunFrames(long long n) {
    EnsureLaunched();
    for (long long i = 0; i < n && !rt_->quitRequested(); ++i)
        rt_->Tick(options_.dt);
}

Runner::Outcome Runner::Execute(const std::string& raw, std::ostream& out, std::string& error) {
    std::string line = Trim(raw);
    if (line.empty() || line[0] == '#') return Outcome::Ok;
    auto [cmd, arg] = Head(line);
    auto& store = rt_->store();

    if (cmd == "set") {
        auto [key, value] = Head(arg);
        size_t colon = value.find(':');
        if (key.empty() || colon == std::string::npos) {
            error = "expected: set KEY int:V | float:V | str:V";
            return Outcome::Error;
        }
        std::string type = value.substr(0, colon), v = value.substr(colon + 1);
        if (type == "int") {
            std::int32_t i;
            if (!engine::ParseInt(v, i)) return error = "bad int '" + v + "'", Outcome::Error;
            store.SetInt(key, i);
        } else if (type == "float") {
            float f;
            if (!engine::ParseFloat(v, f)) return error = "bad float '" + v + "'", Outcome::Error;
            store.SetFloat(key, f);
        } else if (type == "str") {
            store.SetString(key, v);
        } else {
            error = "unknown type '" + type + "'";
            return Outcome::Error;
        }
        return Outcome::Ok;
    }
    if (cmd == "get") {
        if (arg.empty()) return error = "expected: get KEY", Outcome::Error;
        auto v = store.Peek(arg);
        out << arg << "=" << (v ? FormatValue(*v) : "absent") << "\n";
        return Outcome::Ok;
    }
    if (cmd == "wait") {
        float seconds;
        if (!engine::ParseFloat(arg, seconds) || !(seconds >= 0) || std::isinf(seconds))
            return error = "bad seconds '" + arg + "'", Outcome::Error;
        RunFrames(static_cast<long long>(std::ceil(seconds / options_.dt - 1e-6)));
        return Outcome::Ok;
    }
    if (cmd == "fps") {
        auto& meter = rt_->Get<engine::FrameRateMeter>();
        if (arg.empty()) {
            out << "fps: " << meter.framesPerSecond()
                << (meter.fixed() > 0 ? " fixed" : " measured") << "\n";
            return Outcome::Ok;
        }
        std::int32_t n;
        if (!engine::ParseInt(arg, n) || n < 0)
            return error = "bad frame rate '" + arg + "'", Outcome::Error;
        meter.SetFixed(n);
        return Outcome::Ok;
    }
    if (cmd == "frames") {
        std::int32_t n;
        if (!engine::ParseInt(arg, n) || n < 0)
            return error = "bad frame count '" + arg + "'", Outcome::Error;
        RunFrames(n);
        return Outcome::Ok;
    }

    EnsureLaunched();
    if (cmd == "click") {
        if (arg.empty()) return error = "expected: click NAME", Outcome::Error;
        std::string why;
        if (!engine::Click(*rt_, arg, &why))
            return error = "cannot click '" + arg + "': " + why, Outcome::Error;
        return Outcome::Ok;
    }
    if (cmd == "select" || cmd == "slide") {
        // "select NAME INDEX" picks a drop-down entry, "slide NAME VALUE" moves a slider, as a
        // player would: only on an active object, and the change event fires on a real change.
        size_t sp = arg.find_last_of(" \t");
        if (sp == std::string::npos)
            return error = "expected: " + cmd + " NAME VALUE", Outcome::Error;
        std::string name = Trim(arg.substr(0, sp)), value = arg.substr(sp + 1);
        engine::GameObject* o = rt_->Find(name);
        if (cmd == "select") {
            auto* list = o ? o->GetComponent<engine::Dropdown>() : nullptr;
            std::int32_t index;
            if (!list || !list->enabled())
                return error = "no active drop-down '" + name + "'", Outcome::Error;
            if (!engine::ParseInt(value, index))
                return error = "bad index '" + value + "'", Outcome::Error;
            list->SetValue(index);
        } else {
            auto* slider = o ? o->GetComponent<engine::Slider>() : nullptr;
            float v;
            if (!slider || !slider->enabled())
                return error = "no active slider '" + name + "'", Outcome::Error;
            if (!engine::ParseFloat(value, v))
                return error = "bad value '" + value + "'", Outcome::Error;
            slider->SetValue(v);
        }
        return Outcome::Ok;
    }
    if (cmd == "back") {
        if (!arg.empty()) return error = "back takes no argument", Outcome::Error;
        rt_->Get<engine::Device>().PressBack();
        RunFrames(1);
        return Outcome::Ok;
    }
    if (cmd == "scene") {
        out << "scenes:";
        for (engine::Scene* s : rt_->openScenes())
            out << " " << s->buildIndex() << ":" << s->name()
                << (s == rt_->activeScene() ? "*" : "");
        out << "\n";
        return Outcome::Ok;
    }
    if (cmd == "find") {
        if (arg.empty()) return error = "expected: find NAME", Outcome::Error;
        if (rt_->Find(arg))
            out << arg << " active\n";
        else if (FindAny(*rt_, arg))
            out << arg << " inactive\n";
        else
            out << arg << " absent\n";
        return Outcome::Ok;
    }
    if (cmd == "text") {
        if (arg.empty()) return error = "expected: text NAME", Outcome::Error;
        engine::GameObject* o = rt_->Find(arg);
        engine::Text* t = o ? o->GetComponent<engine::Text>() : nullptr;
        if (!t) return error = "no active text '" + arg + "'", Outcome::Error;
        out << arg << ": \"" << t->text << "\"\n";
        return Outcome::Ok;
    }
    if (cmd == "buttons") {
        out << "buttons:";
        for (engine::Button* b : engine::ActiveButtons(*rt_))
            out << " " << b->name();
        out << "\n";
        return Outcome::Ok;
    }
    if (cmd == "events") {
        for (const auto& e : rt_->Get<engine::Analytics>().TakeNew())
            out << engine::Analytics::Format(e) << "\n";
        return Outcome::Ok;
    }
    if (cmd == "app") {
        if (arg == "pause") {
            if (!paused_) rt_->ApplicationPause(true);
            paused_ = true;
        } else if (arg == "resume") {
            if (paused_) rt_->ApplicationPause(false);
            paused_ = false;
        } else if (arg == "quit") {
            rt_->ApplicationQuit();
            return Outcome::Quit;
        } else {
            return error = "expected: app pause | resume | quit", Outcome::Error;
        }
        return Outcome::Ok;
    }
    if (cmd == "ads") {
        auto& service = rt_->Get<engine::ads::MobileAds>();
        if (arg.empty()) {
            DescribeAds(out);
        } else if (arg == "load ok" || arg == "load fail") {
            service.behaviour().loadsSucceed = arg == "load ok";
        } else if (arg == "earn") {
            if (!service.EarnShowing())
                return error = "no rewarded video on screen", Outcome::Error;
        } else if (arg == "close") {
            if (!service.CloseShowing()) return error = "no ad on screen", Outcome::Error;
        } else {
            return error = "expected: ads | ads load ok|fail | ads earn | ads close",
                   Outcome::Error;
        }
        return Outcome::Ok;
    }
    if (cmd == "notifications") {
        if (!arg.empty()) return error = "notifications takes no argument", Outcome::Error;
        out << rt_->Get<engine::Notifications>().Describe();
        return Outcome::Ok;
    }
    error = "unknown command '" + cmd + "'";
    return Outcome::Error;
}

bool Runner::Refuse(std::ostream& err) {
    if (refusal_.empty()) return false;
    err << "brontavel: " << refusal_ << "\n";
    return true;
}

void Runner::ReportStore(std::ostream& err, std::ostream* out) {
    for (const std::string& notice : rt_->store().TakeNotices()) {
        if (out) *out << "brontavel: " << notice << "\n";
        err << "brontavel: " << notice << "\n";
    }
}

int Runner::RunScript(std::istream& in, std::ostream& out, std::ostream& err) {
    if (Refuse(err)) return kExitInUse;
    ReportStore(err, nullptr);
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        std::string error;
        Outcome o = Execute(line, out, error);
        ReportStore(err, nullptr);
        if (o == Outcome::Error) {
            out.flush();
            err << "line " << number << ": " << error << "\n";
            return 2;
        }
        if (o == Outcome::Quit || rt_->quitRequested()) break;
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

void Runner::DescribeScreen(std::ostream& out) {
    std::string ignored;
    Execute("scene", out, ignored);
    for (engine::Text* t : engine::VisibleTexts(*rt_))
        if (!t->text.empty()) out << "  " << t->name() << ": \"" << t->text << "\"\n";
    out << "buttons:";
    for (engine::Button* b : engine::ActiveButtons(*rt_))
        out << " " << b->name();
    out << "\nbalance: " << rt_->store().GetInt("coins") << "\n";
}

int Runner::Interactive(std::istream& in, std::ostream& out, std::ostream& err) {
    if (Refuse(err)) return kExitInUse;
    out << "brontavel: type commands (wait, frames, fps, click, back, get, set, scene, find, text, "
           "buttons, events, ads, notifications, app), 'app quit' to leave\n";
    ReportStore(err, &out);
    EnsureLaunched();
    RunFrames(1);
    ReportStore(err, &out);
    DescribeScreen(out);
    std::string line;
    while (out << "> " << std::flush, std::getline(in, line)) {
        std::string error;
        Outcome o = Execute(line, out, error);
        ReportStore(err, &out);
        if (o == Outcome::Error) err << error << "\n";
        if (o == Outcome::Quit || rt_->quitRequested()) break;
        DescribeScreen(out);
    }
    return 0;
}

}  // namespace brontavel
