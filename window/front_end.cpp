/*
 * Opens an SDL window with an OpenGL 3.3 core context, feeds keyboard, mouse and controller events
 * into the engine, and draws, paces and times the frames. A failed setup step leaves its message
 * in error_ and ends the constructor early. The drawable size is stored at setup, refreshed by
 * Present and Shot, and used to convert between window, drawable and engine screen units. Pointer
 * input and box lookups work on the UI layout of the last drawn frame, and do so only while the
 * engine is still on that frame.
 */
#include "window/front_end.h"

#include <SDL.h>
#include <algorithm>
#include <cstdlib>
#include <epoxy/gl.h>

#include "engine/device.h"
#include "engine/input.h"
#include "engine/key_bindings.h"
#include "engine/notices.h"
#include "engine/ui.h"
#include "engine/ui_layout.h"
#include "engine/vehicle.h"

namespace window {

namespace {

// Maps by keycode, so letters follow the user's keyboard layout and not the physical position. A
// key that isn't listed gives nullopt and is dropped by PumpEvents; a new binding on another key
// needs a case here first.
std::optional<engine::Key> EngineKey(SDL_Keycode k) {
    switch (k) {
        case SDLK_SPACE: return engine::Key::Space;
        case SDLK_ESCAPE: return engine::Key::Escape;
        case SDLK_RETURN: return engine::Key::Return;
        case SDLK_TAB: return engine::Key::Tab;
        case SDLK_LSHIFT: return engine::Key::LeftShift;
        case SDLK_RSHIFT: return engine::Key::RightShift;
        case SDLK_LCTRL: return engine::Key::LeftControl;
        case SDLK_RCTRL: return engine::Key::RightControl;
        case SDLK_LALT: return engine::Key::LeftAlt;
        case SDLK_RALT: return engine::Key::RightAlt;
        case SDLK_UP: return engine::Key::UpArrow;
        case SDLK_DOWN: return engine::Key::DownArrow;
        case SDLK_LEFT: return engine::Key::LeftArrow;
        case SDLK_RIGHT: return engine::Key::RightArrow;
        case SDLK_w: return engine::Key::W;
        case SDLK_a: return engine::Key::A;
        case SDLK_s: return engine::Key::S;
        case SDLK_d: return engine::Key::D;
        case SDLK_q: return engine::Key::Q;
        case SDLK_e: return engine::Key::E;
        case SDLK_r: return engine::Key::R;
        case SDLK_c: return engine::Key::C;
        default: return std::nullopt;
    }
}

}  // namespace

bool FrontEnd::DisplayAvailable() {
    const char* x = std::getenv("DISPLAY");
    const char* wl = std::getenv("WAYLAND_DISPLAY");
    // An empty variable counts as unset. With neither set the answer is no, without starting SDL.
    if (!(x && *x) && !(wl && *wl)) return false;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
    const bool any = SDL_GetNumVideoDisplays() > 0;
    // SDL counts subsystem starts, so this undoes only the start above and leaves a video system
    // that was already running in place.
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return any;
}

// Failures are reported through error_ and not thrown. The object then still counts as
// constructed, so the destructor runs and frees whatever was made before the failure.
FrontEnd::FrontEnd(engine::Runtime& rt, FrontEndOptions options) : rt_(rt), options_(std::move(options)) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER) != 0) {
        error_ = std::string("no video: ") + SDL_GetError();
        return;
    }
    // These attributes apply to windows and contexts created afterwards, so they have to be set
    // before SDL_CreateWindow.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_Window* w = SDL_CreateWindow(options_.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                     options_.width, options_.height,
                                     SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_SHOWN);
    if (!w) {
        error_ = std::string("no window: ") + SDL_GetError();
        return;
    }
    // Stored at once, so that the destructor destroys the window even when the context or a later
    // step fails.
    window_ = w;
    SDL_GLContext ctx = SDL_GL_CreateContext(w);
    if (!ctx) {
        error_ = std::string("no OpenGL 3.3 context: ") + SDL_GetError();
        return;
    }
    context_ = ctx;
    SDL_GL_SetSwapInterval(options_.vsync ? 1 : 0);
    SDL_GL_GetDrawableSize(w, &width_, &height_);
    const std::vector<std::string> fonts = options_.fonts.empty() ? DefaultFonts() : options_.fonts;
    // Built after the context, which SDL_GL_CreateContext has made current; GL calls need one.
    renderer_ = std::make_unique<Renderer>(fonts);
    if (!renderer_->ok()) {
        error_ = "the shaders did not build";
        return;
    }
    // A window without texts can't be played; a font that stands in for another is said once.
    const GlyphAtlas& font = renderer_->font();
    if (!font.loaded()) {
        error_ = "no font to draw the texts with (tried";
        // Lists the fonts after "tried": two entries read "(tried a.ttf, b.ttf)".
        for (size_t i = 0; i < fonts.size(); ++i) error_ += (i ? ", " : " ") + fonts[i];
        error_ += ")";
        return;
    }
    for (const std::string& unread : font.unread())
        rt_.Get<engine::Notices>().Say("font " + unread + " can't be read; the texts are drawn with " +
                                       font.file());
    if (options_.sound) sound_ = std::make_unique<Sound>(rt_);
    for (int i = 0; i < SDL_NumJoysticks(); ++i)
        if (SDL_IsGameController(i))
            if (SDL_GameController* pad = SDL_GameControllerOpen(i)) pads_.push_back(pad);
    // Starts the clock for Pace, so the first frame is not charged with the time the setup took.
    lastTick_ = SDL_GetPerformanceCounter();
}

// The renderer goes while the GL context still exists, and the context goes before its window.
// Members destroyed in their default order would come too late, after the context is gone.
FrontEnd::~FrontEnd() {
    sound_.reset();
    renderer_.reset();
    // SDL counts the opens of a controller, so a pad that was opened twice is in the list twice
    // and is closed as often.
    for (void* pad : pads_) SDL_GameControllerClose(static_cast<SDL_GameController*>(pad));
    if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    if (window_) SDL_DestroyWindow(static_cast<SDL_Window*>(window_));
    // The video subsystem stays up until the process ends: a window may open again, and the
    // GL driver stays loaded (its own allocations are then reported under its name).
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

void FrontEnd::Press(const std::string& input) { rt_.Get<engine::KeyBindings>().Press(input); }

void FrontEnd::Release(const std::string& input) { rt_.Get<engine::KeyBindings>().Release(input); }

// Turns an analogue value into presses and releases of named inputs. A trigger has one name; a
// stick axis has two, so 0.5 on "leftx" releases "pad:leftx-" and presses "pad:leftx+", and a
// value inside the dead zone releases both. A further motion event sends the same calls again,
// even when the state has not changed.
void FrontEnd::Axis(const std::string& name, float value) {
    constexpr float kDead = 0.35f;
    if (name.ends_with("trigger")) {
        value > kDead ? Press("pad:" + name) : Release("pad:" + name);
        return;
    }
    value < -kDead ? Press("pad:" + name + "-") : Release("pad:" + name + "-");
    value > kDead ? Press("pad:" + name + "+") : Release("pad:" + name + "+");
}

// Scales drawable pixels to the engine's screen size: with a drawable 1920 wide and a screen 960
// wide, x = 100 becomes 50. A size that is still zero gives a factor of 1, which avoids dividing
// by zero.
engine::Vector2 FrontEnd::ToScreen(float x, float y) const {
    const auto& device = rt_.Get<engine::Device>();
    const float sx = width_ > 0 && device.screenWidth > 0 ? static_cast<float>(device.screenWidth) / static_cast<float>(width_) : 1.0f;
    const float sy = height_ > 0 && device.screenHeight > 0 ? static_cast<float>(device.screenHeight) / static_cast<float>(height_) : 1.0f;
    return {x * sx, y * sy};
}

void FrontEnd::PointerDown(float x, float y) {
    auto& pointer = rt_.Get<engine::UiPointer>();
    // Only the UI of the frame on screen: a frame run since may have freed its objects.
    if (!renderer_ || renderer_->uiFrame() != rt_.time().frameCount) {
        // Without a layout to test against, the press goes to the engine's Input alone.
        rt_.Get<engine::Input>().PressPointer();
        return;
    }
    const engine::Vector2 at = ToScreen(x, y);
    pointer.Down(renderer_->ui(), at.x, at.y);
}

void FrontEnd::Drag(float x) {
    // The same frame check as in PointerDown; a drag on an outdated layout is dropped.
    if (!renderer_ || renderer_->uiFrame() != rt_.time().frameCount) return;
    rt_.Get<engine::UiPointer>().Drag(renderer_->ui(), ToScreen(x, 0).x);
}

// Hands over no layout, so it needs no frame check and a release gets through between frames too.
void FrontEnd::PointerUp() { rt_.Get<engine::UiPointer>().Up(); }

// Empties the event queue and returns false once the window was closed or when there is none.
// closed_ is not reset here, so the answer stays false on later calls.
bool FrontEnd::PumpEvents() {
    if (!window_) return false;
    auto& input = rt_.Get<engine::Input>();
    // Mouse positions come in window units; the UI is laid out in drawable pixels.
    int ww = 0, wh = 0;
    SDL_GetWindowSize(static_cast<SDL_Window*>(window_), &ww, &wh);
    // A window 800 units wide with 1600 drawable pixels gives 2, so a click at 100 lands on pixel
    // 200. The factor from the width serves both axes.
    const float toWindow = ww > 0 ? static_cast<float>(width_) / static_cast<float>(ww) : 1.0f;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT:
                closed_ = true;
                break;
            case SDL_KEYDOWN:
                // A held key sends repeated key-down events; skipping them leaves one Press for
                // one Release.
                if (e.key.repeat) break;
                if (auto k = EngineKey(e.key.keysym.sym)) Press(engine::KeyName(*k));
                break;
            case SDL_KEYUP:
                if (auto k = EngineKey(e.key.keysym.sym)) Release(engine::KeyName(*k));
                break;
            case SDL_MOUSEBUTTONDOWN:
                if (e.button.button == SDL_BUTTON_LEFT)
                    PointerDown(static_cast<float>(e.button.x) * toWindow, static_cast<float>(e.button.y) * toWindow);
                if (e.button.button == SDL_BUTTON_MIDDLE) input.middleHeld = true;
                break;
            case SDL_MOUSEBUTTONUP:
                if (e.button.button == SDL_BUTTON_LEFT) PointerUp();
                if (e.button.button == SDL_BUTTON_MIDDLE) input.middleHeld = false;
                break;
            case SDL_MOUSEMOTION:
                // SDL counts y downwards, so it is negated to make upward motion positive: 10
                // right and 5 down gives (1, -0.5). The pointer move below takes the same motion
                // unscaled, and only with the left button held.
                input.MoveMouse({static_cast<float>(e.motion.xrel) * 0.1f, -static_cast<float>(e.motion.yrel) * 0.1f});
                if (e.motion.state & SDL_BUTTON_LMASK) {
                    input.MovePointer({static_cast<float>(e.motion.xrel), -static_cast<float>(e.motion.yrel)});
                    Drag(static_cast<float>(e.motion.x) * toWindow);
                }
                break;
            case SDL_MOUSEWHEEL:
                input.Scroll(static_cast<float>(e.wheel.y));
                break;
            case SDL_CONTROLLERDEVICEADDED:
                // For this event, which is a device index, the value SDL_GameControllerOpen
                // expects; in the other controller events it is an instance id.
                if (SDL_GameController* pad = SDL_GameControllerOpen(e.cdevice.which)) pads_.push_back(pad);
                break;
            case SDL_CONTROLLERBUTTONDOWN:
                // SDL returns null for a button it has no name for, and building a string from
                // null is undefined.
                if (const char* n = SDL_GameControllerGetStringForButton(static_cast<SDL_GameControllerButton>(e.cbutton.button)))
                    Press(std::string("pad:") + n);
                break;
            case SDL_CONTROLLERBUTTONUP:
                if (const char* n = SDL_GameControllerGetStringForButton(static_cast<SDL_GameControllerButton>(e.cbutton.button)))
                    Release(std::string("pad:") + n);
                break;
            case SDL_CONTROLLERAXISMOTION:
                if (const char* n = SDL_GameControllerGetStringForAxis(static_cast<SDL_GameControllerAxis>(e.caxis.axis)))
                    Axis(n, static_cast<float>(e.caxis.value) / 32767.0f);
                break;
            default:
                break;
        }
    }
    return !closed_;
}

void FrontEnd::Present() {
    if (!window_ || !renderer_) return;
    const unsigned long long now = SDL_GetPerformanceCounter();
    // Both are zero at the start and after TakeFrameStats, so this present opens a new measuring
    // span.
    if (statsFrames_ == 0 && statsStart_ == 0) statsStart_ = now;
    lastPresent_ = now;
    ++statsFrames_;
    // Read again for this frame, so a resized window is drawn at its new size and later pointer
    // positions are scaled to match.
    SDL_GL_GetDrawableSize(static_cast<SDL_Window*>(window_), &width_, &height_);
    renderer_->Draw(rt_, width_, height_);
    if (sound_) sound_->Update();
    SDL_GL_SwapWindow(static_cast<SDL_Window*>(window_));
}

// Waits until 1/fps seconds have passed since the last call and returns the time that really
// passed, which is longer after a slow frame. Zero or a negative fps means 60.
float FrontEnd::Pace(int fps) {
    if (fps <= 0) fps = 60;
    const double freq = static_cast<double>(SDL_GetPerformanceFrequency());
    const double frame = 1.0 / fps;
    for (;;) {
        const double spent = static_cast<double>(SDL_GetPerformanceCounter() - lastTick_) / freq;
        if (spent >= frame) break;
        const double left = frame - spent;
        // SDL_Delay may sleep too long, so it stops about 1 ms early and the loop spins through
        // the rest. At 60 fps with 5 ms spent, 11.67 ms are left and it sleeps 10.
        if (left > 0.002) SDL_Delay(static_cast<Uint32>((left - 0.001) * 1000));
    }
    const unsigned long long now = SDL_GetPerformanceCounter();
    const float seconds = static_cast<float>(static_cast<double>(now - lastTick_) / freq);
    // Set to now and not to the planned time, so a late frame is not made up for by shorter ones.
    lastTick_ = now;
    return seconds;
}

FrontEnd::FrameStats FrontEnd::TakeFrameStats() {
    FrameStats s;
    // the frames counted are the intervals between the presents since the last call
    s.frames = statsFrames_ > 0 ? statsFrames_ - 1 : 0;
    // 61 presents make 60 intervals; spread over one second that is 16.67 ms a frame. With fewer
    // than two presents there is no interval, and msPerFrame keeps its default.
    if (s.frames > 0)
        s.msPerFrame = static_cast<double>(lastPresent_ - statsStart_) * 1000.0 /
                       static_cast<double>(SDL_GetPerformanceFrequency()) / static_cast<double>(s.frames);
    statsFrames_ = 0;
    statsStart_ = 0;
    return s;
}

// Draws a fresh frame for the picture without touching the frame statistics. why may be null.
bool FrontEnd::Shot(const std::string& path, std::string* why) {
    if (!window_ || !renderer_) {
        if (why) *why = "no window";
        return false;
    }
    SDL_GL_GetDrawableSize(static_cast<SDL_Window*>(window_), &width_, &height_);
    renderer_->Draw(rt_, width_, height_);
    glFinish();
    // Read before the swap, because the back buffer's contents are undefined after it.
    if (!WritePng(path, renderer_->ReadPixels(width_, height_))) {
        if (why) *why = "cannot write " + path;
        return false;
    }
    SDL_GL_SwapWindow(static_cast<SDL_Window*>(window_));
    return true;
}

// The reverse of ToScreen: the box comes back in drawable pixels. Gives nullopt when the layout is
// from another frame, or the object has no box or was not drawn.
std::optional<engine::UiBox> FrontEnd::BoxOf(std::string_view name) const {
    if (!renderer_ || renderer_->uiFrame() != rt_.time().frameCount) return std::nullopt;
    const engine::UiBox* b = renderer_->ui().Of(rt_.Find(name));
    if (!b || !b->drawn) return std::nullopt;
    const auto& device = rt_.Get<engine::Device>();
    const float sx = static_cast<float>(width_) / static_cast<float>(std::max(1, device.screenWidth));
    const float sy = static_cast<float>(height_) / static_cast<float>(std::max(1, device.screenHeight));
    // Scaled in a copy, so the renderer's own layout keeps its screen units for pointer tests.
    engine::UiBox out = *b;
    out.x *= sx, out.y *= sy, out.w *= sx, out.h *= sy;
    return out;
}

}  // namespace window
