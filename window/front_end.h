#pragma once
// The window a person plays in: an SDL2 window with an OpenGL 3.3 core context, the renderer,
// sound, and the keyboard, mouse and game controllers fed into the run's input as a touch
// screen would: a click presses the UI element under it (the engine's hit testing), a key or
// a pad button goes through the engine's key bindings (pad inputs as "pad:a",
// "pad:righttrigger", "pad:leftx-", "pad:leftx+").
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/runtime.h"
#include "window/renderer.h"
#include "window/sound.h"

namespace window {

struct FrontEndOptions {
    int width = 1280, height = 720;
    std::string title = "Window";
    bool sound = true;
    bool vsync = false;
    // The font files to draw the texts with, the first that loads; empty: DefaultFonts().
    std::vector<std::string> fonts;
};

class FrontEnd {
  public:
    // A display the window can open on: SDL's video starts and shows at least one.
    static bool DisplayAvailable();

    FrontEnd(engine::Runtime& rt, FrontEndOptions options);
    ~FrontEnd();
    FrontEnd(const FrontEnd&) = delete;
    FrontEnd& operator=(const FrontEnd&) = delete;

    // Empty when the window and its GL context are open and a font draws the texts.
    const std::string& error() const { return error_; }
    // Takes the window's events into the run's input, for the next frame. False once the
    // window was closed.
    bool PumpEvents();
    // Draws the run's frame, hands the sound its plays and shows the frame.
    void Present();
    // Sleeps out what is left of a frame at `fps` (0 or less: the platform's 60) since the
    // last call; returns the seconds since the last call, the sleep included.
    float Pace(int fps);
    // Draws the current frame and writes it as a PNG.
    bool Shot(const std::string& path, std::string* why);
    // Where the active UI element `name` was drawn in the last frame.
    std::optional<engine::UiBox> BoxOf(std::string_view name) const;
    // Frames shown since the last call and their mean wall time from one to the next (a whole
    // frame: the run's step and the drawing); starts counting afresh.
    struct FrameStats {
        long long frames = 0;
        double msPerFrame = 0;
    };
    FrameStats TakeFrameStats();
    int width() const { return width_; }
    int height() const { return height_; }
    Sound* sound() { return sound_.get(); }

  private:
    void Press(const std::string& input);
    void Release(const std::string& input);
    void PointerDown(float x, float y);
    void PointerUp();
    void Drag(float x);
    // Window pixels to the device screen's, which the UI is laid out on.
    engine::Vector2 ToScreen(float x, float y) const;
    void Axis(const std::string& name, float value);

    engine::Runtime& rt_;
    FrontEndOptions options_;
    std::string error_;
    void* window_ = nullptr;
    void* context_ = nullptr;
    std::unique_ptr<Renderer> renderer_;
    std::unique_ptr<Sound> sound_;
    std::vector<void*> pads_;
    int width_ = 0, height_ = 0;
    unsigned long long lastTick_ = 0;
    unsigned long long statsStart_ = 0, lastPresent_ = 0;
    long long statsFrames_ = 0;
    bool closed_ = false;
};

}  // namespace window
