#pragma once
// Test harness: a fresh run of the game per test, scenes built by code, frames ticked with a
// chosen delta, clicks by name, and what the run logged, played and stored.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/analytics.h"
#include "engine/audio.h"
#include "engine/device.h"
#include "engine/runtime.h"
#include "engine/store.h"
#include "app/runner.h"
#include "engine/ui.h"
#include "scenes/scenes.h"

namespace brontavel::testing {

// A folder of its own under the system temp dir, removed with the object.
class TempDir {
  public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    std::string File(const std::string& name) const { return (path_ / name).string(); }

  private:
    std::filesystem::path path_;
};

// A store that keeps every write, in order (int values).
class RecordingStore : public engine::Store {
  public:
    std::vector<std::pair<std::string, int>> writes;

  protected:
    void Persist(std::string_view key, const engine::StoredValue& v) override {
        writes.emplace_back(std::string(key), v.i);
    }
};
using Writes = std::vector<std::pair<std::string, int>>;

// From the menu into the City with the starter car, as a player who accepted the privacy
// policy goes: the garage, the drive button, the interstitial closed.
inline constexpr const char* kToDriving =
    "set Privacy int:1\nset firstCoins int:1\nset coins int:1000\nset firtsCheck int:1\n"
    "wait 1\nclick ClickGarage\nwait 1\nclick driveButton\nwait 1\nads close\n";

// A runner driven by script lines, as the headless runner reads them.
struct Session {
    Runner runner;
    explicit Session(RunnerOptions o = {.storePath = ":memory:"}) : runner(std::move(o)) {}
    // Runs the lines; returns what they printed, failing the test on a bad line.
    std::string Run(const std::string& script);
    // Runs lines expected to fail; returns the error message.
    std::string Fail(const std::string& script);
    engine::Runtime& rt() { return runner.runtime(); }
};

// A text's lines, without their line breaks.
std::vector<std::string> Lines(const std::string& text);

// Runs a shell command; its exit status and what it printed (stdout, and stderr if redirected).
std::pair<int, std::string> RunCommand(const std::string& command);

struct GameOptions {
    int width = 1920, height = 1080;
    float dpi = 401;
    std::string storePath;  // in memory when empty
};

class Game {
  public:
    explicit Game(GameOptions options = {});
    engine::Runtime& rt() { return *rt_; }
    engine::Store& store() { return rt_->store(); }

    // Opens the menu scene, as the app does at launch.
    void Launch() { rt_->Launch(); }
    void Frames(int n, float dt = 1.0f / 64);
    // Frames of dt until at least `seconds` have passed.
    void Wait(float seconds, float dt = 1.0f / 64);
    // Clicks a usable button; fails the test when there is none.
    void Click(const std::string& name);

    // Names of the analytics events logged so far.
    std::vector<std::string> EventNames();
    // Clip names played so far (one-shots and plays).
    std::vector<std::string> Played();
    // "Menu* City" style list of the open scenes (active marked).
    std::string Scenes();
    bool Active(const std::string& name) { return rt_->Find(name) != nullptr; }
    std::string TextOf(const std::string& name);
    template <typename T>
    T* Component(const std::string& objectName) {
        engine::GameObject* o = rt_->Find(objectName);
        return o ? o->GetComponent<T>() : nullptr;
    }

  private:
    std::unique_ptr<engine::Runtime> rt_;
};

}  // namespace brontavel::testing
