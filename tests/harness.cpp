/*
 * Gives each test its own game run, temporary folder and shell access, and turns what the run did
 * into plain strings and lists to compare. Session drives the runner with script text, while Game
 * builds a runtime directly, sets up the device, installs the scenes and then moves only when the
 * test ticks frames. Failures are reported through non-fatal expectations, so a helper still
 * returns after one.
 */
#include "tests/harness.h"

#include <unistd.h>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <sstream>

#include "app/runner.h"

namespace brontavel::testing {

TempDir::TempDir() {
    static std::atomic<int> counter{0};
    // The process id separates test processes running at once, the counter separates folders
    // within one process.
    path_ = std::filesystem::temp_directory_path() /
            ("brontavel-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    // A finished process may have had the same id, so leftovers under this name are cleared first.
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
}

TempDir::~TempDir() {
    // With an error code remove_all reports failure without throwing, which a destructor must not
    // do.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

std::pair<int, std::string> RunCommand(const std::string& command) {
    std::string out;
    FILE* p = popen(command.c_str(), "r");
    char buf[256];
    while (p && std::fgets(buf, sizeof buf, p))
        out += buf;
    // A pipe that did not open gives -1 and empty output. Otherwise this is the wait status from
    // pclose, where 0 means a normal exit with code 0.
    int status = p ? pclose(p) : -1;
    return {status, out};
}

namespace {
// Runtimes that tests make find the game's assets, as the app's do.
[[maybe_unused]] const bool kAssetsFound =
    (engine::Runtime::SetDefaultAssetDir(brontavel::DefaultAssetDir()), true);
}  // namespace

std::string Session::Run(const std::string& script) {
    std::istringstream in(script);
    std::ostringstream out, err;
    EXPECT_EQ(runner.RunScript(in, out, err), 0) << err.str();
    return out.str();
}

std::string Session::Fail(const std::string& script) {
    std::istringstream in(script);
    std::ostringstream out, err;
    EXPECT_EQ(runner.RunScript(in, out, err), 2) << script;
    return err.str();
}

Game::Game(GameOptions options) {
    engine::RuntimeOptions ro;
    if (!options.storePath.empty()) ro.store = engine::Store::OpenFile(options.storePath);
    rt_ = std::make_unique<engine::Runtime>(std::move(ro));
    auto& device = rt_->Get<engine::Device>();
    device.screenWidth = options.width;
    device.screenHeight = options.height;
    device.dpi = options.dpi;
    InstallScenes(*rt_);
}

void Game::Frames(int n, float dt) {
    for (int i = 0; i < n; ++i)
        rt_->Tick(dt);
}

void Game::Wait(float seconds, float dt) {
    // Rounds up to whole frames: 1.3 s at 1/64 s is 83.2, so 84 frames run.
    Frames(static_cast<int>(std::ceil(seconds / dt)), dt);
}

void Game::Click(const std::string& name) {
    std::string why;
    EXPECT_TRUE(engine::Click(*rt_, name, &why)) << name << ": " << why;
}

std::vector<std::string> Game::EventNames() {
    std::vector<std::string> out;
    for (auto& e : rt_->Get<engine::Analytics>().events())
        out.push_back(e.name);
    return out;
}

std::vector<std::string> Game::Played() {
    std::vector<std::string> out;
    for (auto& p : rt_->Get<engine::Audio>().played())
        out.push_back(p.clip);
    return out;
}

std::string Game::Scenes() {
    std::string out;
    for (engine::Scene* s : rt_->openScenes()) {
        if (!out.empty()) out += " ";
        out += s->name() + (s == rt_->activeScene() ? "*" : "");
    }
    return out;
}

std::string Game::TextOf(const std::string& name) {
    auto* t = Component<engine::Text>(name);
    return t ? t->text : "<no text>";
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    // A final line break adds no empty line: "a\nb\n" gives two lines, and empty text gives none.
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

}  // namespace brontavel::testing
