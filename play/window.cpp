/*
 * Puts a window::FrontEnd behind the WindowPort interface. Window() hands out two function
 * pointers, one that opens a window and one that tells whether a display is available. Open
 * installs the looks in the runtime, builds the front end on it and moves it into an SdlWindow,
 * which owns it and forwards the calls.
 */
#include "play/window.h"

#include "models/front_end_looks.h"
#include "window/front_end.h"

namespace brontavel::play {

namespace {

class SdlWindow final : public WindowPort {
  public:
    explicit SdlWindow(std::unique_ptr<window::FrontEnd> w) : w_(std::move(w)) {}

    bool PumpEvents() override { return w_->PumpEvents(); }
    void Present() override { w_->Present(); }
    float Pace(int fps) override { return w_->Pace(fps); }
    bool Shot(const std::string& path, std::string* why) override { return w_->Shot(path, why); }
    std::optional<Box> BoxOf(std::string_view name) const override {
        auto b = w_->BoxOf(name);
        if (!b) return std::nullopt;
        return Box{b->x, b->y, b->w, b->h};
    }
    FrameStats TakeFrameStats() override {
        const auto s = w_->TakeFrameStats();
        return {s.frames, s.msPerFrame};
    }
    int width() const override { return w_->width(); }
    int height() const override { return w_->height(); }
    // Gives -1 when there is no sound object or it isn't open, so 0 still means open sound with no
    // voices.
    int Voices() override {
        window::Sound* sound = w_->sound();
        return sound && sound->open() ? static_cast<int>(sound->voices()) : -1;
    }

  private:
    std::unique_ptr<window::FrontEnd> w_;
};

std::unique_ptr<WindowPort> Open(engine::Runtime& rt, const WindowPortOptions& options, std::string* why) {
    models::InstallLooks(rt);
    window::FrontEndOptions o;
    o.width = options.width;
    o.height = options.height;
    o.title = "Brontavel";
    o.fonts = options.fonts;
    auto w = std::make_unique<window::FrontEnd>(rt, o);
    // Failure shows as a non-empty error(): the caller gets null, with the text in why unless that
    // is null.
    if (!w->error().empty()) {
        if (why) *why = w->error();
        return nullptr;
    }
    return std::make_unique<SdlWindow>(std::move(w));
}

}  // namespace

WindowSupport Window() { return {&Open, &window::FrontEnd::DisplayAvailable}; }

}  // namespace brontavel::play
