// The runner's commands for the player car and the world around it: moving the car, what
// its dashboard and controller show, its looks, the zones, the minimap and the traffic.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <ostream>

#include "app/command_args.h"
#include "app/commands.h"
#include "app/looks_report.h"
#include "app/race_commands.h"
#include "app/report_format.h"
#include "driving/car_nitro.h"
#include "driving/dashboard.h"
#include "driving/traffic.h"
#include "engine/car.h"
#include "engine/car_controller.h"
#include "engine/minimap.h"
#include "engine/physics.h"
#include "engine/rigid_body.h"
#include "engine/ui.h"
#include "shell/scene_ids.h"

namespace brontavel {

namespace {

// Bounds each of the four teleport numbers, yaw included, on both sides of zero. The error text in
// Teleport spells the same limit out by hand, so the two change together.
constexpr float kMaxTeleport = 100000;

// The switch has no default case, so a compiler that checks switches over enums can point out a
// newly added mode. The return after it covers a value outside the three listed.
const char* ModeName(engine::ControlMode m) {
    switch (m) {
        case engine::ControlMode::TouchButtons:
            return "TouchButtons";
        case engine::ControlMode::Tilt:
            return "Tilt";
        case engine::ControlMode::SteeringWheel:
            return "SteeringWheel";
    }
    return "TouchButtons";
}

// "teleport X Y Z YAW" onto the ground below the point; "teleport NAME" (a line that is not
// numbers) onto an active object, a name or a path, facing its heading.
Outcome Teleport(CommandCall& c) {
    // The shape of the line picks the form, not its validity: "1 2 3" or "1e39 0 0 0" is all
    // numbers, so it fails below as bad coordinates instead of being looked up as an object's
    // name. An empty line is not all numbers, which is why it is caught in this branch.
    if (!AllNumbers(c.arg)) {
        if (c.arg.empty()) return c.Fail("expected: teleport X Y Z YAW | teleport NAME");
        std::string why;
        if (!TeleportToObject(c.rt, c.arg, why)) return c.Fail(why);
        return Outcome::Ok;
    }
    float v[4];
    std::string rest = c.arg;
    for (float& value : v) {
        auto [word, tail] = Head(rest);
        if (!ParseBounded(word, -kMaxTeleport, kMaxTeleport, value))
            return c.Fail("expected: teleport X Y Z YAW (each -100000 to 100000), not " +
                          Quote(c.arg));
        rest = tail;
    }
    // Four words have been taken off by now, so whatever remains is one too many: "1 2 3 90 5"
    // leaves "5" here.
    if (!rest.empty()) return c.Fail("expected: teleport X Y Z YAW, not " + Quote(c.arg));
    // The car is looked up only after the line has parsed, so a malformed line gets the usage
    // error even when there is no car.
    engine::GameObject* car = c.rt.Find("Player(Clone)");
    auto* body = car ? car->GetComponent<engine::RigidBody>() : nullptr;
    if (!body) return c.Fail("no player car");
    // Dropped onto the ground below the point (the car's own layer left out).
    engine::Vector3 at{v[0], v[1], v[2]};
    engine::RaycastHit hit;
    // One bit per layer, all set but the car's own: layer 8 gives ~0x100. Without this the search
    // for ground could find the car itself. The & 31 keeps the shift inside the 32 bits of the
    // mask.
    const std::uint32_t others = ~(1u << static_cast<unsigned>(car->layer() & 31));
    // With nothing below the point, at.y stays the Y that was typed.
    if (c.rt.Get<engine::Physics>().GroundBelow(at, &hit, others))
        at.y = hit.point.y;
    // Only yaw is taken from the line; the other two angles are zero, so any tilt the car had is
    // dropped.
    body->Teleport(at, engine::Quaternion::Euler(0, v[3], 0), true);
    return Outcome::Ok;
}

// A missing car is an answer here, not an error: the command prints "car none" and succeeds, where
// teleport fails.
Outcome Car(CommandCall& c) {
    if (!c.Bare()) return Outcome::Error;
    engine::GameObject* car = c.rt.Find("Player(Clone)");
    auto* controller = car ? car->GetComponent<engine::CarController>() : nullptr;
    if (!controller) {
        c.out << "car none\n";
        return Outcome::Ok;
    }
    auto one = [](float v) {
        char buf[64];
        // Rounds to tenths before printing, so that the zero test below sees the value that will
        // be shown.
        double r = std::round(static_cast<double>(v) * 10) / 10;
        // Negative zero compares equal to zero, so this replaces it with plain zero: -0.04 rounds
        // to -0.0 and would otherwise print as "-0.0".
        if (r == 0) r = 0;
        std::snprintf(buf, sizeof buf, "%.1f", r);
        return std::string(buf);
    };
    const engine::Transform& t = car->transform();
    engine::Vector3 p = t.position();
    double yaw = std::fmod(static_cast<double>(t.eulerAngles().y), 360.0);
    // fmod keeps the sign of its first argument, so -90 stays -90 there and becomes 270 here.
    if (yaw < 0) yaw += 360;
    // A yaw just under a full turn would round up when printed: 359.97 would show as 360.0, so it
    // becomes 0 and the printed range stays 0.0 to 359.9.
    if (std::round(yaw * 10) / 10 >= 360) yaw = 0;
    // The flying field belongs to GameCarController; a car with another kind of controller prints
    // flying=0.
    auto* game = dynamic_cast<GameCarController*>(controller);
    c.out << "car x=" << one(p.x) << " y=" << one(p.y) << " z=" << one(p.z)
          << " yaw=" << one(static_cast<float>(yaw)) << " speed=" << one(controller->speed())
          << " gear=" << controller->gear() << " rpm=" << one(controller->rpm())
          << " flying=" << (game ? game->flying : 0) << " grounded=" << controller->groundedWheels()
          << " nos=" << one(controller->nitro.level) << " torque=" << one(controller->engineTorque)
          << "\n";
    return Outcome::Ok;
}

Outcome Dashboard(CommandCall& c) {
    if (!c.Bare()) return Outcome::Error;
    auto* dash = c.rt.FindObjectOfType<DashboardUI>();
    if (!dash) {
        c.out << "dashboard none\n";
        return Outcome::Ok;
    }
    // A label that is not set reads as empty text, and a missing slider below reads as 0, so the
    // line has the same fields whatever the dashboard lacks.
    auto text = [](const engine::Ref<engine::Text>& t) { return t ? t->text : std::string(); };
    const engine::Slider* bar = dash->slider.get();
    c.out << "dashboard speed=\"" << text(dash->KMHtext) << "\" unit=\""
          << text(dash->KMHenLetra) << "\" gear=\"" << text(dash->GearText)
          << "\" rpm=" << Num(bar ? bar->value() : 0) << "\n";
    return Outcome::Ok;
}

// The error also covers an object that exists but lacks the painted body or the wheels that
// DescribeLooks needs.
Outcome Looks(CommandCall& c) {
    if (!c.Named("looks NAME")) return Outcome::Error;
    if (!DescribeLooks(c.rt, c.arg, c.out)) return c.Fail(Quote(c.arg) + " has no car");
    return Outcome::Ok;
}

// Reads the runtime's settings and not the car, so it answers even when no player car exists.
Outcome Controller(CommandCall& c) {
    if (!c.Bare()) return Outcome::Error;
    const auto& car = c.rt.Get<engine::CarControllerSettings>();
    c.out << "controller mode: " << ModeName(car.controlMode) << "\n"
          << "controller units: " << (car.units == engine::SpeedUnit::Kmh ? "Kmh" : "Mph")
          << "\n";
    return Outcome::Ok;
}

Outcome Where(CommandCall& c) {
    if (!c.Bare()) return Outcome::Error;
    engine::GameObject* car = c.rt.Find("Player(Clone)");
    if (!car) {
        c.out << "where none\n";
        return Outcome::Ok;
    }
    // The zone scenes and their streamed parts: every open scene but the menu and the base.
    std::string zones;
    // Scenes are told apart by build index, and the names are joined by commas in the order of
    // openScenes. With no zone open the field is printed empty, as "zones=".
    for (engine::Scene* s : c.rt.openScenes())
        if (s->buildIndex() != kSceneMenu && s->buildIndex() != kSceneDriving)
            zones += (zones.empty() ? "" : ",") + s->name();
    const engine::Vector3 p = car->transform().position();
    c.out << "where zones=" << zones << " x=" << OneDecimal(p.x) << " z=" << OneDecimal(p.z)
          << "\n";
    return Outcome::Ok;
}

Outcome Map(CommandCall& c) {
    if (!c.Bare()) return Outcome::Error;
    engine::MinimapNavigator* navigator = engine::MinimapNavigator::Current(c.rt);
    // The map component is looked for on the navigator's own object; if either is absent the
    // command prints "map none" and still succeeds.
    auto* map = navigator ? navigator->GetComponent<engine::MinimapMap>() : nullptr;
    if (!map) {
        c.out << "map none\n";
        return Outcome::Ok;
    }
    const engine::Vector3 d = navigator->destination();
    c.out << "map mode="
          << (map->mode() == engine::MinimapMap::Mode::Navigator ? "navigator" : "full")
          << " destination=" << Num(d.x) << "," << Num(d.z) << " icons=" << navigator->iconCount()
          << "\n";
    return Outcome::Ok;
}

Outcome Traffic(CommandCall& c) {
    if (!c.Bare()) return Outcome::Error;
    int cars = 0, moving = 0;
    c.rt.ForEachObject([&](engine::GameObject& o) {
        auto* car = o.activeInHierarchy() ? o.GetComponent<TrafficCar>() : nullptr;
        if (!car) return;
        ++cars;
        // The factor 3.6 turns metres per second into km/h, so a car counts as moving above 1
        // km/h: 0.2 gives 0.72 and does not count, 0.3 gives 1.08 and does.
        if (car->currentSpeed() * 3.6f > 1) ++moving;
    });
    c.out << "traffic cars=" << cars << " moving=" << moving << "\n";
    return Outcome::Ok;
}

// The order of the rows is the order in which help lists them. No row sets launches, so the game
// is launched before each of these handlers runs.
constexpr Command kCommands[] = {
    {"teleport", "teleport X Y Z YAW / teleport NAME", "puts the player car somewhere", Teleport},
    {"car", "car", "prints the player car's state", Car},
    {"dashboard", "dashboard", "prints what the driving HUD's dashboard shows", Dashboard},
    {"looks", "looks NAME", "prints what a player sees of a car", Looks},
    {"controller", "controller", "prints the control mode and the speed units", Controller},
    {"where", "where", "prints the open zones and the player car's position", Where},
    {"map", "map", "prints the minimap's mode, destination and icons", Map},
    {"traffic", "traffic", "prints the traffic cars and those moving", Traffic},
};

}  // namespace

// RunnerCommands keeps pointers to the elements behind this span, so the table has to live as long
// as the program, as an array at namespace scope does.
std::span<const Command> CarAndWorldCommands() { return kCommands; }

}  // namespace brontavel
