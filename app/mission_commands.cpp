/*
 * Builds a one-line text report on the mission in the running scene and offers it as a command.
 * DescribeMission looks for a delivery component first and for a pursuit only when there is none,
 * so at most one mission is described. The helpers write the fields both kinds share, around those
 * particular to each. Everything is read from the components at the moment of the call and nothing
 * is changed.
 */
#include "app/mission_commands.h"

#include <algorithm>
#include <ostream>
#include <sstream>

#include "app/commands.h"
#include "driving/delivery.h"
#include "driving/police.h"
#include "engine/audio.h"
#include "engine/numbers.h"

namespace brontavel {

namespace {

const char* State(const MissionRun& m) {
    // Won is tested before lost, so a mission flagged both ways reads as won.
    if (m.won()) return "won";
    if (m.lost()) return "lost";
    // With 0.6 seconds left the state is "countdown"; at 0.5 it is already "running", although
    // Common still prints countdown=0.5.
    return m.Countdown > 0.5f ? "countdown" : "running";
}

void Common(std::ostringstream& out, const MissionRun& m) {
    out << " state=" << State(m) << " countdown=" << engine::FormatFixed(std::max(m.Countdown, 0.0f), 1);
}

void Result(std::ostringstream& out, const MissionRun& m) {
    out << " reward=" << m.RewardCoins << " collected=" << m.collected;
}

}  // namespace

std::string DescribeMission(engine::Runtime& rt) {
    std::ostringstream out;
    if (auto* d = rt.FindObjectOfType<Entrega1>()) {
        out << "mission delivery";
        Common(out, *d);
        out << " timer=" << MissionClock(d->Timer) << " drops=" << d->objetivosRecogidos << "/"
            << d->objetivosTotales << " point=" << d->posicionPlayer;
        Result(out, *d);
        return out.str();
    }
    if (auto* p = rt.FindObjectOfType<Pursuit1>()) {
        out << "mission police";
        Common(out, *p);
        // Only the nearer of the two distances is reported: 80 and 72.4 print as police=72.4.
        const float nearest = std::min(p->distancia1, p->distancia2);
        out << " escape=" << engine::FormatFixed(std::max(p->Timer, 0.0f), 1)
            << " health=" << engine::FormatFixed(p->DañoFloat, 2)
            << " police=" << engine::FormatFixed(nearest, 1);
        // The field is left out altogether when there is no siren source.
        if (auto* siren = p->SoundSiren.get()) out << " siren=" << engine::FormatFixed(siren->volume(), 2);
        Result(out, *p);
        return out.str();
    }
    return "mission none";
}

namespace {

Outcome MissionReport(CommandCall& c) {
    if (!c.Bare()) return Outcome::Error;
    c.out << DescribeMission(c.rt) << "\n";
    return Outcome::Ok;
}

constexpr Command kCommands[] = {
    {"mission", "mission", "prints the mission the driving scene carries", MissionReport},
};

}  // namespace

std::span<const Command> MissionCommands() { return kCommands; }

}  // namespace brontavel
