/*
 * Moves the player car to named objects, switches its autopilot and reports on the race. Each
 * action looks the car up by name when called, since the car may have been made anew. The
 * autopilot's wanted state is kept in the runtime, apart from any car; a callback at the end of
 * each frame puts it onto the current car. Teleporting and the race report keep no state of their
 * own.
 */
#include "app/race_commands.h"

#include <algorithm>
#include <ostream>

#include "app/commands.h"
#include "driving/autopilot.h"
#include "driving/race.h"
#include "engine/numbers.h"
#include "engine/physics.h"
#include "engine/rigid_body.h"
#include "scenes/world_scene.h"

namespace brontavel {

engine::GameObject* FindObjectByNameOrPath(engine::Runtime& rt, std::string_view name) {
    return name.empty() ? nullptr : rt.Find(name);
}

bool TeleportToObject(engine::Runtime& rt, std::string_view name, std::string& error) {
    // The object is looked up before the car, so when both are absent the message names the
    // object.
    engine::GameObject* target = FindObjectByNameOrPath(rt, name);
    if (!target) {
        error = "no active object '" + std::string(name) + "'";
        return false;
    }
    engine::GameObject* car = rt.Find("Player(Clone)");
    auto* body = car ? car->GetComponent<engine::RigidBody>() : nullptr;
    if (!body) {
        error = "no player car";
        return false;
    }
    engine::Vector3 at = target->transform().position();
    float yaw = target->transform().eulerAngles().y;
    // A course point carries its own driving direction, which replaces the heading of its
    // transform.
    if (auto* dir = target->GetComponent<DirectionCheckpoint>()) yaw = dir->rotationDir;
    // Onto the solid ground below (not the car, not the trigger volumes).
    const std::uint32_t mask = ~((1u << static_cast<unsigned>(car->layer() & 31)) |
                                 (1u << static_cast<unsigned>(kVolumeLayer)));
    engine::RaycastHit hit;
    // The search starts 3 units above the object, so a point lying slightly under the road still
    // finds it. When nothing is hit, the car keeps the object's own height.
    if (rt.Get<engine::Physics>().GroundBelow(at + engine::Vector3{0, 3, 0}, &hit, mask))
        at.y = hit.point.y;
    // Only the yaw is taken over; pitch and roll are zero, so the car lands level even at a tilted
    // object.
    body->Teleport(at, engine::Quaternion::Euler(0, yaw, 0), true);
    return true;
}

namespace {

// The runner's autopilot stays on until it is switched off, on whichever car is the player
// car: a challenge's start, a restart or a reward car makes the car anew.
struct AutopilotSwitch {
    bool on = false;
    bool hooked = false;
    engine::Ref<engine::GameObject> car;
    float nextLookup = 0;
};

void KeepAutopilot(engine::Runtime& rt) {
    AutopilotSwitch& sw = rt.Get<AutopilotSwitch>();
    if (!sw.on) return;
    engine::GameObject* car = sw.car.get();
    if (!car) {
        // Without a car the lookup by name runs at most four times a second: a miss at 10.00
        // blocks the next try until 10.25.
        if (rt.time().unscaledTime < sw.nextLookup) return;
        sw.nextLookup = rt.time().unscaledTime + 0.25f;
        car = rt.Find("Player(Clone)");
        sw.car = car;
        if (!car) return;
    }
    auto* pilot = car->GetComponent<Autopilot>();
    if (!pilot) pilot = &car->AddComponent<Autopilot>();
    // Checked every frame while the switch is on, so a pilot disabled by other code is enabled
    // again at the end of that frame.
    if (!pilot->enabled()) pilot->SetEnabled(true);
}

}  // namespace

bool SetAutopilot(engine::Runtime& rt, bool on, std::string& error) {
    engine::GameObject* car = rt.Find("Player(Clone)");
    if (!car) {
        error = "no player car";
        return false;
    }
    AutopilotSwitch& sw = rt.Get<AutopilotSwitch>();
    // The callback is registered once per runtime and then stays; switching off only clears the
    // flag that KeepAutopilot tests first.
    if (!sw.hooked) {
        sw.hooked = true;
        rt.OnFrameEnd([&rt] { KeepAutopilot(rt); });
    }
    sw.on = on;
    sw.car = car;
    auto* pilot = car->GetComponent<Autopilot>();
    // Switching off never adds a pilot to a car that has none.
    if (!pilot && on) pilot = &car->AddComponent<Autopilot>();
    if (pilot) pilot->SetEnabled(on);
    return true;
}

std::string DescribeRace(engine::Runtime& rt) {
    Race* race = rt.FindObjectOfType<Race>();
    if (!race || race->disableUpdate) return "race none";
    const int laps = race->laps();
    // The lap is capped at the race's total: a Vuelta of 3 in a race of 2 laps prints lap=2/2.
    return "race position=" + std::to_string(race->PosPlayer) +
           " lap=" + std::to_string(std::min(race->Vuelta, laps)) + "/" + std::to_string(laps) +
           " checkpoint=" + std::to_string(race->TotalCheckpoints) +
           " countdown=" + engine::FormatF0(std::max(0.0f, race->Countdown)) +
           " timer=" +
           ClockText(static_cast<int>(race->minutes), static_cast<int>(race->seconds),
                     static_cast<int>(race->miliseconds), false);
}

namespace {

Outcome SwitchAutopilot(CommandCall& c) {
    if (c.arg != "on" && c.arg != "off") return c.Fail("expected: autopilot on|off");
    std::string why;
    if (!SetAutopilot(c.rt, c.arg == "on", why)) return c.Fail(why);
    return Outcome::Ok;
}

Outcome RaceReport(CommandCall& c) {
    if (!c.Bare()) return Outcome::Error;
    c.out << DescribeRace(c.rt) << "\n";
    return Outcome::Ok;
}

constexpr Command kCommands[] = {
    {"autopilot", "autopilot on / autopilot off", "drives the player car, or stops",
     SwitchAutopilot},
    {"race", "race", "prints the running race", RaceReport},
};

}  // namespace

std::span<const Command> ChallengeCommands() { return kCommands; }

}  // namespace brontavel
