#pragma once
// The command runner: scripted headless play and the interactive prompt.
#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/command.h"
#include "app/window_port.h"
#include "engine/runtime.h"

namespace brontavel {

struct RunnerOptions {
    std::string storePath;  // ":memory:" for none
    std::string assetDir;   // DefaultAssetDir() when empty
    float dt = 1.0f / 60.0f;
    int screenWidth = 1920, screenHeight = 1080;
    float dpi = 401;
    std::string language = "en", region = "US";
    bool headless = true;
    int fps = 0;        // above 0: the frame rate the render-scale component reports
    std::string scene;  // the scene to start with, by name; empty: build scene 0
    int windowWidth = 1280, windowHeight = 720;  // the window's size, when one opens
    std::vector<std::string> fonts;  // the window's font files; empty: its default ones
};

// The exit code when the save file is in use by another process.
constexpr int kExitInUse = 3;
// The exit code when the asset folder is missing.
constexpr int kExitNoAssets = 4;

// The game's asset folder: $BRONTAVEL_ASSETS when set, else the one this build was made from.
std::string DefaultAssetDir();

// Why the scene `name` can't start a run, "" when it can: no scene has that name, or it
// opens only beside the driving scene. The reason lists the scenes a run starts with.
std::string StartSceneRefusal(std::string_view name);

// The default save file: $XDG_DATA_HOME/brontavel/store.db (~/.local/share when unset).
std::string DefaultStorePath();

class Runner final : private CommandHost {
  public:
    explicit Runner(RunnerOptions options);
    ~Runner();

    // Runs every line; 0 when all went well, 2 at the first bad line (message on err). What
    // the player must hear about the save file goes to err, once, as "brontavel: ..." lines.
    int RunScript(std::istream& in, std::ostream& out, std::ostream& err);
    // The prompt: after each command (and one more frame when it ran none), what a player
    // would see; save-file notices go to both streams.
    int Interactive(std::istream& in, std::ostream& out, std::ostream& err);

    // Opens the game's window: every frame from now on is drawn in it, heard and fed by its
    // input. False, with the reason in *why, when it cannot open.
    bool OpenWindow(std::string* why);
    // A person plays in the window until it closes or the game quits; the frames run at the
    // target frame rate on the wall clock.
    int Play(std::ostream& err);

    engine::Runtime& runtime() override { return *rt_; }
    // Set when the game must not start: the message, because the asset folder can't be used
    // ("the asset folder <dir> is missing ...") or another process holds the save file
    // ("<path> is in use by another process"). The runs then return refusalCode().
    const std::string& refusal() const { return refusal_; }
    int refusalCode() const { return refusalCode_; }

  private:
    // The command line's command, looked up in the command table.
    Outcome Execute(const std::string& line, std::ostream& out, std::string& error);
    void EnsureLaunched();
    // What the commands act on (and runtime() above).
    void RunFrames(long long n) override;
    void Step(float dt) override;
    float frameTime() const override { return options_.dt; }
    bool stopped() const override { return rt_->quitRequested() || windowClosed_; }
    WindowPort* window() override { return window_.get(); }
    void DescribeScreen(std::ostream& out);
    bool Refuse(std::ostream& err);
    // What the player must hear about the save file and the game's own files.
    void ReportNotices(std::ostream& err, std::ostream* out);

    RunnerOptions options_;
    std::unique_ptr<engine::Runtime> rt_;
    std::unique_ptr<WindowPort> window_;
    bool windowClosed_ = false;
    bool launched_ = false;
    std::string refusal_;
    int refusalCode_ = kExitInUse;
};

}  // namespace brontavel
