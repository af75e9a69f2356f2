// Every roster car on the proving ground, driven through its touch buttons as a player drives
// it: its stop from 100 km/h, the grip it holds round a 30 m circle, its turning circle, the
// axle that lets go first at the limit and a slide caught by steering against it, each as
// its kind of car does it; and the README's table of what they measure, with the 0-100 km/h
// time and the top speed. BRONTAVEL_WRITE_HANDLING_TABLE=1 writes that table anew.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "cars/definitions.h"
#include "driving/car_additions.h"
#include "engine/rigid_body.h"
#include "tests/harness.h"

namespace {

using brontavel::testing::Session;
using engine::Vector3;

constexpr float kDt = 1.0f / 60;  // the runner's frame
constexpr float kG = 9.81f;
constexpr float kDeg = 57.29578f;
constexpr float kFrontAxle = 1.35f, kRearAxle = -1.3f;  // m along the car

float Flat(Vector3 v) {
    return std::sqrt(v.x * v.x + v.z * v.z);
}

// A run of the proving ground with one car. The buttons go down and up with the runner's
// `press` and `release`; the test watches the car.
class TestDrive {
  public:
    explicit TestDrive(int car) : s_({.storePath = ":memory:", .scene = "ProvingGround"}) {
        s_.Run("set CarSelected int:" + std::to_string(car) + "\nframes 2\n");
    }
    void Hold(const std::string& button, bool on) {
        bool& held = held_[Slot(button)];
        if (held == on) return;
        held = on;
        s_.Run((on ? "press " : "release ") + button + "\n");
    }
    // Frames until `done` holds (true) or `seconds` have passed (false).
    template <typename F>
    bool Until(float seconds, F done) {
        for (float t = 0; t < seconds; t += kDt) {
            s_.Run("frames 1\n");
            time += kDt;
            if (done()) return true;
        }
        return false;
    }
    bool Reach(float kmh) {
        Hold("Gas", true);
        return Until(30, [&] { return speed() >= kmh; });
    }
    // The gas held below `kmh` and let go above it, as a thumb keeps a speed.
    void Feather(float kmh) { Hold("Gas", speed() < kmh); }

    engine::Transform& car() { return s_.rt().Find("Player(Clone)")->transform(); }
    engine::RigidBody& body() { return *car().gameObject().GetComponent<engine::RigidBody>(); }
    brontavel::GameCarController& controller() {
        return *car().gameObject().GetComponent<brontavel::GameCarController>();
    }
    float speed() { return controller().speed(); }
    Vector3 position() { return car().position(); }
    float yaw() {
        const Vector3 f = car().forward();
        return std::atan2(f.x, f.z);
    }
    // Degrees between where a point of the car goes and the way `heading` points (0 while
    // it barely moves).
    float Slip(Vector3 local, Vector3 heading) {
        Vector3 v = body().GetPointVelocity(car().TransformPoint(local));
        v.y = heading.y = 0;
        if (Flat(v) < 0.5f) return 0;
        return std::acos(
                   std::clamp(Vector3::Dot(v.Normalized(), heading.Normalized()), -1.0f, 1.0f)) *
               kDeg;
    }
    float RearSlip() { return Slip({0, 0, kRearAxle}, car().forward()); }
    float BodySlip() { return Slip({}, car().forward()); }
    float time = 0;

  private:
    static int Slot(const std::string& b) {
        static const char* const kButtons[] = {"Gas", "Brake", "Left", "Right", "Handbrake"};
        for (int i = 0; i < 5; ++i)
            if (b == kButtons[i]) return i;
        return 5;
    }
    Session s_;
    bool held_[6] = {};
};

float Unwrapped(float step) {
    if (step > 3.14159f) return step - 6.28318f;
    if (step < -3.14159f) return step + 6.28318f;
    return step;
}

// ---- the measures

// Full gas from a standstill: when it passes 100 km/h, and the most it reaches.
void SpeedRun(int car, float& toHundred, float& top) {
    TestDrive d(car);
    d.Hold("Gas", true);
    toHundred = -1;
    top = 0;
    float lastRise = 0;
    d.Until(150, [&] {
        const float v = d.speed();
        if (toHundred < 0 && v >= 100) toHundred = d.time;
        if (v > top + 0.1f) {
            top = v;
            lastRise = d.time;
        }
        return d.time - lastRise > 8;
    });
}

// The brake held from 100 km/h: the metres from where the car starts slowing to a
// standstill, scaled to a start at exactly 100 km/h; -1 when it never stops.
float Stop(int car) {
    TestDrive d(car);
    if (!d.Reach(100)) return -1;
    d.Hold("Gas", false);
    d.Hold("Brake", true);
    // The body's own speed, at the position it is read with.
    auto kmh = [&] { return Flat(d.body().velocity()) * 3.6f; };
    Vector3 from = d.position();
    float v0 = kmh();
    const bool stopped = d.Until(20, [&] {
        if (kmh() >= 100) {
            from = d.position();
            v0 = kmh();
        }
        return kmh() < 2;
    });
    return stopped ? Flat(d.position() - from) * (100 / v0) * (100 / v0) : -1;
}

// Round a circle of 30 m to the right: the right button held while the wheels are short of
// the angle that keeps the car on it, and the speed rising with the gas until the tyres give
// up. What it held (the most lateral g over half a second on the circle), the most the rear
// axle slid, and whether the car ended wide of the circle (the front gave up) or turned
// round (the rear did).
struct Skidpad {
    float g = 0;
    float rearSlip = 0;  // degrees
    bool ranWide = false;
};

Skidpad RoundTheCircle(int car) {
    constexpr float kRadius = 30, kBand = 2.5f;
    TestDrive d(car);
    Skidpad s;
    if (!d.Reach(40)) return s;
    const Vector3 centre = d.position() + d.car().right() * kRadius;
    float target = 40;
    std::vector<float> held;  // the lateral acceleration of the last frames on the circle
    d.Until(40, [&] {
        target += 1.5f * kDt;
        d.Feather(target);
        Vector3 out = d.position() - centre;
        out.y = 0;
        const float wide = Flat(out) - kRadius;
        // Aimed at the circle 8 m ahead, on the arc that reaches it.
        const Vector3 radial = out.Normalized();
        const Vector3 along{radial.z, 0, -radial.x};
        const Vector3 aim = d.car().InverseTransformPoint(centre + radial * kRadius + along * 8);
        const float reach = std::sqrt(aim.x * aim.x + aim.z * aim.z);
        const float wanted =
            std::atan(2 * std::sin(std::atan2(aim.x, aim.z)) / reach * (kFrontAxle - kRearAxle)) *
            kDeg;
        d.Hold("Right", d.controller().steerAngle() < wanted);
        s.rearSlip = std::max(s.rearSlip, d.RearSlip());
        Vector3 v = d.body().velocity();
        v.y = 0;
        held.push_back(std::fabs(wide) < kBand ? Vector3::Dot(v, v) / Flat(out) : -1e9f);
        if (held.size() > 30) held.erase(held.begin());
        if (held.size() == 30) {
            float sum = 0;
            for (float a : held)
                sum += a;
            s.g = std::max(s.g, sum / 30 / kG);
        }
        s.ranWide = wide > 6;
        return s.ranWide || d.RearSlip() > 30;
    });
    return s;
}

// At walking pace with the right button held: the circle the outer (left) front wheel draws
// over one whole turn once the car has settled into it, in metres across.
float TurningCircle(int car) {
    constexpr float kKmh = 8;
    TestDrive d(car);
    if (!d.Reach(kKmh)) return 0;
    d.Hold("Right", true);
    float turned = 0, last = d.yaw();
    auto turn = [&] {
        d.Feather(kKmh);
        const float y = d.yaw();
        turned += Unwrapped(y - last);
        last = y;
    };
    d.Until(30, [&] {
        turn();
        return turned > 3.14159f;
    });
    float x0 = 1e9f, x1 = -1e9f, z0 = 1e9f, z1 = -1e9f;
    turned = 0;
    const bool whole = d.Until(40, [&] {
        turn();
        const Vector3 w = d.car().Find("Llanta1S")->position();
        x0 = std::min(x0, w.x), x1 = std::max(x1, w.x);
        z0 = std::min(z0, w.z), z1 = std::max(z1, w.z);
        return turned > 6.28318f;
    });
    return whole ? (x1 - x0 + z1 - z0) / 2 : 0;
}

// At 80 km/h off the gas, the right button and the handbrake held for 0.4 s; then both let
// go and the left button held while the car still turns into the slide. How far it slid at
// most, how far 3 s later, how much it turned and how fast it goes on.
struct Slide {
    float most = 0, after = 0;  // degrees between heading and going
    float turned = 0;           // degrees
    float kmh = 0;
};

Slide CatchASlide(int car) {
    TestDrive d(car);
    Slide s;
    if (!d.Reach(80)) return s;
    d.Hold("Gas", false);
    float last = d.yaw();
    auto watch = [&] {
        const float y = d.yaw(), step = Unwrapped(y - last);
        last = y;
        s.turned += step * kDeg;
        s.most = std::max(s.most, d.BodySlip());
        return step / kDt;
    };
    d.Hold("Right", true);
    d.Hold("Handbrake", true);
    d.Until(0.4f, [&] {
        watch();
        return false;
    });
    d.Hold("Right", false);
    d.Hold("Handbrake", false);
    d.Until(3, [&] {
        const float rate = watch();
        d.Hold("Left", rate > 0.2f && d.BodySlip() > 3);
        return false;
    });
    d.Hold("Left", false);
    s.after = d.BodySlip();
    s.kmh = d.speed();
    return s;
}

struct Figures {
    float toHundred = -1, top = 0;  // s, km/h
    float stop = -1;                // m from 100 km/h
    Skidpad skidpad;
    float circle = 0;  // m
};

Figures Measure(int car) {
    Figures f;
    SpeedRun(car, f.toHundred, f.top);
    f.stop = Stop(car);
    f.skidpad = RoundTheCircle(car);
    f.circle = TurningCircle(car);
    return f;
}

std::string Model(int car) {
    return std::string(brontavel::RosterAt(car)->model);
}

std::string CarName(const ::testing::TestParamInfo<int>& p) {
    return Model(p.param);
}

// ---- each car as its kind

class Handling : public ::testing::TestWithParam<int> {};

// Street tyres: 100-0 km/h in 32 to 42 m, 0.85 g (off-roaders) to 1.2 g (hypercars) round
// the circle, a turning circle of 10 to 12.5 m; at the limit the front lets go first, so the
// car runs wide while the rear keeps its line.
TEST_P(Handling, BrakesGripsAndTurnsAsStreetCarsDo) {
    const Figures f = Measure(GetParam());
    EXPECT_GE(f.stop, 31.5f);
    EXPECT_LE(f.stop, 42.5f);
    EXPECT_GE(f.skidpad.g, 0.82f);
    EXPECT_LE(f.skidpad.g, 1.25f);
    EXPECT_GE(f.circle, 9.8f);
    EXPECT_LE(f.circle, 12.7f);
    EXPECT_TRUE(f.skidpad.ranWide);
    EXPECT_LT(f.skidpad.rearSlip, 2.5f);
}

// Sliding on the handbrake, the car comes straight again with a little steering against the
// slide and goes on, neither spun round nor stopped.
TEST_P(Handling, ASlideIsCaughtBySteeringAgainstIt) {
    const Slide s = CatchASlide(GetParam());
    EXPECT_GT(s.most, 12) << "it slid";
    EXPECT_LT(s.most, 50);
    EXPECT_LT(s.after, 5);
    EXPECT_LT(std::fabs(s.turned), 135);
    EXPECT_GT(s.kmh, 25);
}

INSTANTIATE_TEST_SUITE_P(Cars, Handling, ::testing::Range(0, brontavel::kRosterSize), CarName);

// The lighter and sportier stop shorter and hold more: every hypercar against the SUV, the
// off-roader and the heavy muscle car.
TEST(HandlingByKind, HypercarsStopShorterAndHoldMoreThanTheHeavyCars) {
    const int hypercars[] = {12, 13, 14, 15};  // SVJ, Bugatti, Regera, STO
    const int heavy[] = {3, 18, 19};           // Challenger, Cayenne, Wrangler
    float longest = 0, least = 10;
    for (int car : hypercars) {
        longest = std::max(longest, Stop(car));
        least = std::min(least, RoundTheCircle(car).g);
    }
    for (int car : heavy) {
        EXPECT_GT(Stop(car), longest + 3) << Model(car);
        EXPECT_LT(RoundTheCircle(car).g, least - 0.15f) << Model(car);
    }
}

// ---- the README's table

constexpr const char* kBegin = "<!-- handling table -->";
constexpr const char* kEnd = "<!-- end of handling table -->";

std::string Fixed(float v, int decimals) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, static_cast<double>(v));
    return buf;
}

const char* const kHeader =
    "| car | 0-100 km/h (roster) | measured | top speed (roster) | measured | 100-0 km/h "
    "| round a 30 m circle | turning circle |\n"
    "|---|---|---|---|---|---|---|---|\n";

std::string Row(int car, const Figures& f) {
    const brontavel::CarDefinition& row = *brontavel::RosterAt(car);
    return "| " + Model(car) + " | " + Fixed(row.power, 2) + " s | " + Fixed(f.toHundred, 2) +
           " s | " + Fixed(row.speed, 0) + " km/h | " + Fixed(f.top, 0) + " km/h | " +
           Fixed(f.stop, 1) + " m | " + Fixed(f.skidpad.g, 2) + " g | " + Fixed(f.circle, 1) +
           " m |";
}

// The numbers of a row, in order.
std::vector<float> Numbers(const std::string& row) {
    std::vector<float> out;
    std::istringstream cells(row);
    for (std::string cell; std::getline(cells, cell, '|');) {
        std::istringstream in(cell);
        if (float v; in >> v) out.push_back(v);
    }
    return out;
}

std::string ReadmeText() {
    std::ifstream in(BRONTAVEL_SOURCE_DIR "/README.md");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The rows between the markers, by the car's place ("" for a car without one).
std::vector<std::string> ReadmeRows(const std::string& text) {
    std::vector<std::string> rows(brontavel::kRosterSize);
    const size_t begin = text.find(kBegin), end = text.find(kEnd);
    if (begin == std::string::npos || end == std::string::npos) return rows;
    std::istringstream lines(text.substr(begin, end - begin));
    for (std::string line; std::getline(lines, line);)
        for (int car = 0; car < brontavel::kRosterSize; ++car)
            if (line.starts_with("| " + Model(car) + " |")) rows[static_cast<size_t>(car)] = line;
    return rows;
}

TEST(HandlingTable, TheReadmeHoldsWhatTheCarsMeasure) {
    std::vector<std::string> measured;
    for (int car = 0; car < brontavel::kRosterSize; ++car) {
        const Figures f = Measure(car);
        // The roster's figures still hold: 0-100 km/h within 15 %, the top speed within 10 %.
        const brontavel::CarDefinition& row = *brontavel::RosterAt(car);
        EXPECT_NEAR(f.toHundred, row.power, row.power * 0.15f) << Model(car);
        EXPECT_NEAR(f.top, row.speed, row.speed * 0.10f) << Model(car);
        measured.push_back(Row(car, f));
    }
    std::string text = ReadmeText();
    if (std::getenv("BRONTAVEL_WRITE_HANDLING_TABLE")) {
        const size_t begin = text.find(kBegin), end = text.find(kEnd);
        ASSERT_NE(begin, std::string::npos);
        ASSERT_NE(end, std::string::npos);
        std::string table = std::string(kBegin) + "\n" + kHeader;
        for (const std::string& r : measured)
            table += r + "\n";
        text.replace(begin, end - begin, table);
        std::ofstream(BRONTAVEL_SOURCE_DIR "/README.md") << text;
    }
    // Each row as measured, within a little of each figure: the roster's time, the time, the
    // roster's top speed, the top speed, the stop, the grip, the circle.
    const float tolerance[] = {0.005f, 0.05f, 0, 2, 0.5f, 0.03f, 0.3f};
    const std::vector<std::string> rows = ReadmeRows(ReadmeText());
    for (int car = 0; car < brontavel::kRosterSize; ++car) {
        const std::string& want = measured[static_cast<size_t>(car)];
        const std::string& have = rows[static_cast<size_t>(car)];
        const std::vector<float> a = Numbers(want), b = Numbers(have);
        ASSERT_EQ(a.size(), b.size()) << "README row of " << Model(car) << ":\n"
                                      << have << "\nmeasured:\n"
                                      << want;
        for (size_t k = 0; k < a.size() && k < std::size(tolerance); ++k)
            EXPECT_NEAR(b[k], a[k], tolerance[k])
                << Model(car) << "\nREADME:   " << have << "\nmeasured: " << want;
    }
}

}  // namespace
