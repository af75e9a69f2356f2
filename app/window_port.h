#pragma once
// The window as the runner sees it. The headless executable opens none and loads none of its
// libraries; the windowed one (brontavel-window) installs the real window before it runs.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/runtime.h"

namespace brontavel {

class WindowPort {
  public:
    virtual ~WindowPort() = default;
    // Takes the window's events into the run's input, for the next frame. False once the
    // window was closed.
    virtual bool PumpEvents() = 0;
    // Draws the run's frame, hands the sound its plays and shows the frame.
    virtual void Present() = 0;
    // Sleeps out what is left of a frame at `fps` since the last call; the seconds since then.
    virtual float Pace(int fps) = 0;
    // Draws the current frame and writes it as a PNG.
    virtual bool Shot(const std::string& path, std::string* why) = 0;
    // Where the active UI element `name` was drawn in the last frame, in window pixels.
    struct Box {
        float x = 0, y = 0, w = 0, h = 0;
    };
    virtual std::optional<Box> BoxOf(std::string_view name) const = 0;
    // Frames shown since the last call and their mean wall time; starts counting afresh.
    struct FrameStats {
        long long frames = 0;
        double msPerFrame = 0;
    };
    virtual FrameStats TakeFrameStats() = 0;
    virtual int width() const = 0;
    virtual int height() const = 0;
    // The voices sounding; -1 without an audio device.
    virtual int Voices() = 0;
};

struct WindowPortOptions {
    int width = 1280, height = 720;
    std::vector<std::string> fonts;  // the font files; empty: the window's default ones
};

// What a build that draws brings: its window and its test for a display.
struct WindowSupport {
    std::unique_ptr<WindowPort> (*open)(engine::Runtime& rt, const WindowPortOptions& options,
                                        std::string* why) = nullptr;
    bool (*displayAvailable)() = nullptr;
};

void InstallWindow(WindowSupport support);
// Null in a build without the window.
const WindowSupport* InstalledWindow();
// A display the window can open on: the installed window's own test, else whether the
// environment names one at all.
bool DisplayAvailable();

}  // namespace brontavel
