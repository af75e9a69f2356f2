/*
 * Owns the runtime and the optional window and drives them from a script, a prompt or a person
 * playing. The constructor settles the paths and opens the save file; if it can't go ahead it
 * records a refusal, which each of the three run methods checks before doing anything else. The
 * game is launched lazily, once, so some commands can act before the first scene. Script lines and
 * prompt lines go through Execute, and frames run through Step or through the loop in Play, until
 * the game asks to quit or the window closes.
 */
#include "app/runner.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <istream>
#include <ostream>

#include "app/command_args.h"
#include "app/commands.h"
#include "engine/ads.h"
#include "engine/car.h"
#include "engine/device.h"
#include "engine/notices.h"
#include "engine/render_scale.h"
#include "engine/ui.h"
#include "scenes/scenes.h"

namespace brontavel {

std::string DefaultAssetDir() {
    // A variable that is set but empty counts as unset.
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
    // Only an absolute path is accepted; a relative one is passed over and HOME is tried next.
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
    // A bare "store.db" has an empty parent path, which stands for the current folder.
    return parent.empty() ? "." : parent.string();
}

constexpr float kRetrySeconds = 1.0f;

// Why the asset folder can't be used, "" when it can.
std::string AssetFolderProblem(const std::string& dir) {
    // The overloads taking an error code don't throw, so an unreadable path ends up as one of the
    // messages below.
    std::error_code ec;
    const auto status = std::filesystem::status(dir, ec);
    if (!std::filesystem::exists(status)) return "is missing";
    if (!std::filesystem::is_directory(status)) return "is not a folder";
    if (!std::filesystem::is_directory(std::filesystem::path(dir) / "Resources", ec))
        return "has no Resources folder";
    return "";
}

}  // namespace

// A refusal doesn't throw. The runtime is still built, because runtime() and the rest of the
// constructor use it, but the store is not opened when the assets are at fault.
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
    // With ":memory:" neither a save folder nor a store file is set, so nothing is tied to a path
    // on disk.
    if (!inMemory) ro.saveDir = SaveFolder(path);
    rt_ = std::make_unique<engine::Runtime>(std::move(ro));
    if (!inMemory && refusal_.empty()) {
        // The store lives inside the runtime, so the runtime outlives every call of its log.
        engine::Runtime* rt = rt_.get();
        rt_->SetStore(
            engine::Store::OpenFile(path, [rt](const std::string& l) { rt->log().Write(l); }));
        if (rt_->store().inUse()) {
            // The exit code keeps its default, kExitInUse. The store's own notices are taken and
            // dropped, since the refusal already tells the player.
            refusal_ = path + " is in use by another process";
            rt_->store().TakeNotices();
        }
    }
    // Values whose save failed are written again once a second of play.
    rt_->OnFrameEnd([rt = rt_.get(), next = 0.0f]() mutable {
        // The next retry time lives in the callback itself. It starts at 0, so the first failure
        // is retried at the end of that frame; a retry at 12.0 then holds the next one back until
        // 13.0.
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

// Members are destroyed in reverse order of declaration, so the window, which was opened on the
// runtime, goes before it.
Runner::~Runner() = default;

void Runner::EnsureLaunched() {
    if (launched_) return;
    // Set before launching, so the launch can't be entered a second time.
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
    // Comes before the loop, so the game launches even when n is 0.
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
    // On failure window_ stays empty, so a later call may try again.
    window_ = support->open(*rt_, {options_.windowWidth, options_.windowHeight, options_.fonts}, why);
    return window_ != nullptr;
}

int Runner::Play(std::ostream& err) {
    if (Refuse(err)) return refusalCode_;
    ReportNotices(err, nullptr);
    EnsureLaunched();
    constexpr float kLongestFrame = 0.25f;  // a stall is not played as one long step
    // The events are pumped here and not through Step, so closing the window ends play without one
    // more tick. Without an open window the loop is never entered and Play returns 0.
    while (!rt_->quitRequested() && window_ && window_->PumpEvents()) {
        const float dt = window_->Pace(rt_->Get<engine::Device>().targetFrameRate);
        // A stall of 2 seconds is played as 0.25, and a frame measured as 0 still advances the
        // game by a millisecond.
        rt_->Tick(std::clamp(dt, 0.001f, kLongestFrame));
        window_->Present();
        ReportNotices(err, nullptr);
    }
    return 0;
}

Outcome Runner::Execute(const std::string& raw, std::ostream& out, std::string& error) {
    std::string line = Trim(raw);
    // Blank lines and comments succeed without launching the game.
    if (line.empty() || line[0] == '#') return Outcome::Ok;
    auto [name, arg] = Head(line);
    const Command* command = FindCommand(name);
    // A command whose launches flag is off runs on the runtime as the constructor left it. An
    // unknown name launches the game as well, before the error is returned.
    if (!command || command->launches) EnsureLaunched();
    if (!command) {
        error = UnknownCommand(name);
        return Outcome::Error;
    }
    CommandCall call{*this, *rt_, name, arg, out, error};
    return command->run(call);
}

bool Runner::Refuse(std::ostream& err) {
    if (refusal_.empty()) return false;
    err << "brontavel: " << refusal_ << "\n";
    return true;
}

void Runner::ReportNotices(std::ostream& err, std::ostream* out) {
    // Notices go to err every time, and to out only when the caller passes one.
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
    // Counts blank and comment lines too, so the number in the error matches the line in the
    // script.
    for (int number = 1; std::getline(in, line); ++number) {
        std::string error;
        Outcome o = Execute(line, out, error);
        // Runs before the outcome is looked at, so a failing line's notices are still printed,
        // ahead of its error.
        ReportNotices(err, nullptr);
        if (o == Outcome::Error) {
            // Flushed first, so that the output of earlier lines comes before the error when both
            // streams share a terminal.
            out.flush();
            err << "line " << number << ": " << error << "\n";
            return 2;
        }
        // Quitting and a closed window both count as a good end, with exit code 0.
        if (o == Outcome::Quit || rt_->quitRequested() || windowClosed_) break;
    }
    out.flush();
    return 0;
}

void Runner::DescribeScreen(std::ostream& out) {
    std::string ignored;
    // Goes through the command table, so the screen shows the same text as the typed command; a
    // failure here is dropped.
    Execute("scene", out, ignored);
    for (engine::Text* t : engine::VisibleTexts(*rt_))
        if (!t->text.empty()) out << "  " << t->name() << ": \"" << t->text << "\"\n";
    Execute("buttons", out, ignored);
    out << "balance: " << rt_->store().GetInt("coins") << "\n";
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
    // A scene named in the options is loaded only at the next frame, so one frame must pass before
    // the first description.
    RunFrames(1);
    ReportNotices(err, &out);
    DescribeScreen(out);
    std::string line;
    while (out << "> " << std::flush, std::getline(in, line)) {
        std::string error;
        // Compared after the command: if the count hasn't moved, one frame is run. "wait" style
        // commands that already played frames don't get an extra one.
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
