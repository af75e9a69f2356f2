// The game in its window (an X display; the test script starts Xvfb when there is none): the
// menu, the garage with a painted GT86 and the City with traffic as a player sees them in
// screenshots, and the mouse, keyboard and a game pad reaching the game through SDL's events.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>

#include "play/window.h"
#include "tests/harness.h"
#include "tests/window/display.h"
#include "tools/map_image.h"

namespace brontavel {
namespace {

using testing::HaveDisplay;
using testing::Load;

using testing::RunCommand;
using testing::Session;
using testing::TempDir;



struct Rgb {
    int r, g, b;
};

Rgb At(const tools::Image& im, int x, int y) {
    const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(im.width) + static_cast<size_t>(x)) * 3;
    return {im.rgb[i], im.rgb[i + 1], im.rgb[i + 2]};
}

// Pixels of a region whose hue is the colour's: the same share of red, green and blue, lit
// brighter or darker.
double ShareOfColour(const tools::Image& im, int x0, int y0, int x1, int y1, Rgb c) {
    const double cs = c.r + c.g + c.b;
    int hits = 0, all = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const Rgb p = At(im, x, y);
            const double s = p.r + p.g + p.b;
            ++all;
            if (s < 40) continue;
            const double d = std::fabs(p.r / s - c.r / cs) + std::fabs(p.g / s - c.g / cs) +
                             std::fabs(p.b / s - c.b / cs);
            if (d < 0.15) ++hits;
        }
    return all ? static_cast<double>(hits) / all : 0;
}

// The spread of brightness over a region: 0 for a blank one.
double Contrast(const tools::Image& im, int x0, int y0, int x1, int y1) {
    int lo = 255 * 3, hi = 0;
    for (int y = std::max(0, y0); y < std::min(im.height, y1); ++y)
        for (int x = std::max(0, x0); x < std::min(im.width, x1); ++x) {
            const Rgb p = At(im, x, y);
            lo = std::min(lo, p.r + p.g + p.b);
            hi = std::max(hi, p.r + p.g + p.b);
        }
    return (hi - lo) / 765.0;
}

Rgb FromHex(const std::string& out, const std::string& key) {
    const size_t at = out.find(key + "=#");
    EXPECT_NE(at, std::string::npos) << out;
    if (at == std::string::npos) return {0, 0, 0};
    const int v = std::stoi(out.substr(at + key.size() + 2, 6), nullptr, 16);
    return {(v >> 16) & 255, (v >> 8) & 255, v & 255};
}

// "NAME at X Y W H"
std::array<int, 4> Box(const std::string& out, const std::string& name) {
    std::array<int, 4> b{};
    const size_t at = out.find(name + " at ");
    EXPECT_NE(at, std::string::npos) << out;
    if (at == std::string::npos) return b;
    std::istringstream in(out.substr(at + name.size() + 4));
    in >> b[0] >> b[1] >> b[2] >> b[3];
    return b;
}

TEST(Window, ScreenshotsShowTheMenuThePaintedGarageCarAndTheCityWithTraffic) {
    if (!HaveDisplay()) GTEST_SKIP() << "no display (scripts/test.sh starts Xvfb)";
    TempDir dir;
    const std::string script = dir.File("play.txt");
    std::ofstream(script) << "set Privacy int:1\nset firstCoins int:1\nset coins int:100000\n"
                             "set unlockCar1 int:1\nwait 1\n"
                             "shot " + dir.File("menu.png") + "\nonscreen ClickGarage\n"
                             "click ClickGarage\nwait 1\nclick BNextCar\nwait 0.5\n"
                             "click BCustomize\nwait 1\nclick ClickPintura\nwait 1\nclick BP10\n"
                             "frames 1\nclick ComprarPintura\nback\nwait 1\nlooks Car1\n"
                             "shot " + dir.File("garage.png") + "\n"
                             "back\nwait 1\nclick selectCarButton\nclick driveButton\nwait 2\n"
                             "press Gas\nwait 2\nrelease Gas\ntraffic\nlooks Player(Clone)\n"
                             "text KMHtext\nshot " + dir.File("drive.png") + "\nonscreen KMHtext\n";
    auto [status, out] = RunCommand(std::string(BRONTAVEL_EXE) + " --store :memory: --window 640x360 --script " +
                                    script + " 2>&1");
    ASSERT_EQ(status, 0) << out;

    // The menu: the 3D garage behind the menu's buttons, a caption on the garage button.
    const tools::Image menu = Load(dir.File("menu.png"));
    ASSERT_EQ(menu.width, 640);
    ASSERT_EQ(menu.height, 360);
    EXPECT_GT(Contrast(menu, 0, 0, 640, 360), 0.5);
    const auto garageButton = Box(out, "ClickGarage");
    EXPECT_GT(Contrast(menu, garageButton[0], garageButton[1], garageButton[0] + garageButton[2],
                       garageButton[1] + garageButton[3]),
              0.6);

    // The garage: the paint bought is where the car stands, in the middle of the picture.
    const Rgb paint = FromHex(out.substr(out.find("looks ")), "paint");
    const tools::Image garage = Load(dir.File("garage.png"));
    EXPECT_GT(ShareOfColour(garage, 160, 60, 480, 300, paint), 0.05) << out;
    EXPECT_LT(ShareOfColour(garage, 0, 0, 640, 40, paint), 0.05);

    // Driving: traffic, the driven car in its paint below the middle, the speed readable.
    EXPECT_EQ(out.find("traffic cars=0"), std::string::npos) << out;
    const tools::Image drive = Load(dir.File("drive.png"));
    EXPECT_GT(Contrast(drive, 0, 0, 640, 360), 0.5);
    EXPECT_GT(ShareOfColour(drive, 160, 120, 480, 330, paint), 0.02) << out;
    EXPECT_EQ(out.find("KMHtext: \"0\""), std::string::npos) << out;  // the car is moving
    const auto speed = Box(out, "KMHtext");
    EXPECT_GT(Contrast(drive, speed[0], speed[1], speed[0] + speed[2], speed[1] + speed[3]), 0.6);
}

void Push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }

SDL_Event KeyEvent(Uint32 type, SDL_Keycode key) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = key;
    e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    return e;
}

SDL_Event MouseEvent(Uint32 type, int x, int y) {
    SDL_Event e{};
    e.type = type;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = x, e.button.y = y;
    return e;
}

int Voices(const std::string& out) {
    const size_t at = out.find("voices=");
    EXPECT_NE(at, std::string::npos) << out;
    return at == std::string::npos ? 0 : std::stoi(out.substr(at + 7));
}

TEST(Window, ClicksKeysDragsAndThePadReachTheGameAndTheEngineIsHeard) {
    if (!HaveDisplay()) GTEST_SKIP() << "no display (scripts/test.sh starts Xvfb)";
    setenv("SDL_AUDIODRIVER", "dummy", 0);  // a sound device that plays to nowhere
    // Another window on the same display may hold the focus; the pad's events still count.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    InstallWindow(play::Window());
    Session s({.storePath = ":memory:", .windowWidth = 640, .windowHeight = 360});
    std::string why;
    ASSERT_TRUE(s.runner.OpenWindow(&why)) << why;
    const std::string menu =
        s.Run("set Privacy int:1\nset firstCoins int:1\nwait 1\nonscreen ClickGarage\nwindow\n");
    EXPECT_EQ(Voices(menu), 1) << "the menu's music";
    const auto b = Box(menu, "ClickGarage");
    // A click beside the button does nothing; one on it opens the garage.
    Push(MouseEvent(SDL_MOUSEBUTTONDOWN, b[0] + b[2] / 2, b[1] - 40));
    Push(MouseEvent(SDL_MOUSEBUTTONUP, b[0] + b[2] / 2, b[1] - 40));
    s.Run("frames 2\n");
    EXPECT_NE(s.Run("buttons\n").find("ClickGarage"), std::string::npos);
    Push(MouseEvent(SDL_MOUSEBUTTONDOWN, b[0] + b[2] / 2, b[1] + b[3] / 2));
    Push(MouseEvent(SDL_MOUSEBUTTONUP, b[0] + b[2] / 2, b[1] + b[3] / 2));
    const std::string garage = s.Run("frames 2\nwait 1\nbuttons\n");
    EXPECT_NE(garage.find("driveButton"), std::string::npos) << garage;
    // Esc is the device's back key: back to the menu, and in again.
    Push(KeyEvent(SDL_KEYDOWN, SDLK_ESCAPE));
    Push(KeyEvent(SDL_KEYUP, SDLK_ESCAPE));
    EXPECT_NE(s.Run("wait 1\nbuttons\n").find("ClickGarage"), std::string::npos);
    s.Run("click ClickGarage\nwait 1\n");

    // A drag over the 3D view turns the orbit camera.
    auto yaw = [&] {
        const std::string out = s.Run("camera\n");
        const size_t at = out.find("camera rotation: ");
        std::istringstream in(out.substr(at + 17));
        float x = 0, y = 0;
        in >> x >> y;
        return y;
    };
    const float before = yaw();
    Push(MouseEvent(SDL_MOUSEBUTTONDOWN, 320, 150));
    for (int i = 0; i < 30; ++i) {
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.state = SDL_BUTTON_LMASK;
        e.motion.x = 320 + 4 * i, e.motion.y = 150, e.motion.xrel = 4;
        Push(e);
        s.Run("frames 1\n");
    }
    Push(MouseEvent(SDL_MOUSEBUTTONUP, 440, 150));
    s.Run("frames 1\n");
    const float turned = std::fabs(std::fmod(yaw() - before + 540.0f, 360.0f) - 180.0f);
    EXPECT_GT(turned, 30.0f);

    // Into the City: up arrow held is the gas; released, the car rolls out.
    s.Run("click selectCarButton\nclick driveButton\nwait 2\n");
    Push(KeyEvent(SDL_KEYDOWN, SDLK_UP));
    const std::string held = s.Run("wait 2\ncar\nwindow\n");
    EXPECT_GE(Voices(held), 1) << "the engine";
    Push(KeyEvent(SDL_KEYUP, SDLK_UP));
    s.Run("frames 2\n");
    const size_t at = held.find("speed=");
    ASSERT_NE(at, std::string::npos) << held;
    EXPECT_GT(std::stof(held.substr(at + 6)), 10.0f) << held;

    // A game pad plugged in: its right trigger is the gas too.
    s.Run("teleport -1440 0 -315 90\nwait 1\n");
    const int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                                SDL_CONTROLLER_BUTTON_MAX, 0);
    ASSERT_GE(index, 0) << SDL_GetError();
    // The pad is opened as its arrival is seen, which may take a few frames on a busy machine.
    const SDL_JoystickID instance = SDL_JoystickGetDeviceInstanceID(index);
    for (int i = 0; i < 120 && !SDL_GameControllerFromInstanceID(instance); ++i) s.Run("frames 1\n");
    ASSERT_NE(SDL_GameControllerFromInstanceID(instance), nullptr) << "the pad was never opened";
    SDL_Joystick* pad = SDL_JoystickFromInstanceID(instance);
    ASSERT_NE(pad, nullptr) << SDL_GetError();
    ASSERT_EQ(SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767), 0) << SDL_GetError();
    const std::string padded = s.Run("wait 2\ncar\n");
    SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 0);
    s.Run("frames 2\n");
    SDL_JoystickDetachVirtual(index);
    const size_t pat = padded.find("speed=");
    ASSERT_NE(pat, std::string::npos) << padded;
    EXPECT_GT(std::stof(padded.substr(pat + 6)), 10.0f) << padded;
}

TEST(Window, NoWindowOpensWithoutAFontAndAStandInFontIsSaidOnce) {
    if (!HaveDisplay()) GTEST_SKIP() << "no display (scripts/test.sh starts Xvfb)";
    InstallWindow(play::Window());
    {
        Session s({.storePath = ":memory:", .windowWidth = 640, .windowHeight = 360,
                   .fonts = {"/nowhere/None.ttf", "/nowhere/Other.ttf"}});
        std::string why;
        EXPECT_FALSE(s.runner.OpenWindow(&why));
        EXPECT_EQ(why, "no font to draw the texts with (tried /nowhere/None.ttf, /nowhere/Other.ttf)");
    }
    // A font named by $BRONTAVEL_FONT that can't be read: the texts are drawn with the next.
    TempDir dir;
    const std::string err = dir.File("err.txt");
    auto [status, out] = RunCommand("BRONTAVEL_FONT=/nowhere/None.ttf SDL_AUDIODRIVER=dummy " +
                                    std::string(BRONTAVEL_EXE) +
                                    " --store :memory: --window 640x360 --script - 2>'" + err +
                                    "' <<'EOF'\nset Privacy int:1\nwait 1\nonscreen TextCoins\n"
                                    "click ClickGarage\nwait 1\nonscreen TextCoins\nEOF\n");
    EXPECT_EQ(status, 0) << out;
    EXPECT_NE(out.find("TextCoins at "), std::string::npos) << out;
    // What the game said (the leak checker may add its report after it).
    std::ifstream in(err);
    std::string said, line;
    while (std::getline(in, line))
        if (line.rfind("brontavel: ", 0) == 0) said += line + "\n";
    EXPECT_EQ(said, "brontavel: font /nowhere/None.ttf can't be read; the texts are drawn with "
                    "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf\n");
}

}  // namespace
}  // namespace brontavel
