// The runner's commands for the services, the ads and the sounds: the service start-up,
// the ad stand-ins, analytics events, opened pages, reminders and the device clock, what is
// heard and the audio state.
#include <ostream>

#include "app/command_args.h"
#include "app/commands.h"
#include "app/report_format.h"
#include "engine/ads.h"
#include "engine/analytics.h"
#include "engine/audio.h"
#include "engine/device.h"
#include "engine/notifications.h"
#include "engine/numbers.h"
#include "engine/service_steps.h"
#include "shell/ads.h"
#include "shell/interstitial.h"

namespace brontavel {

namespace {

constexpr float kMaxClockHours = 100000;
// The same limit is written out in the error message of "ads paid", so the two must change
// together.
constexpr long long kMaxPaidMicros = 1'000'000'000'000;

// What the "since the last call" reports have already shown.
struct ShownSoFar {
    // Each field holds the service's running total at the last report. Both start at 0, so the
    // first call shows whatever has been kept since the start.
    unsigned long long sounds = 0, opened = 0;
};

Outcome Services(CommandCall& c) {
    if (!c.Bare()) return Outcome::Error;
    // Only a stored value of exactly 1 counts as consent; an absent one reads as "no" unless the
    // store returns 1 for it.
    c.out << "consent: " << (c.rt.store().GetInt("Privacy") == 1 ? "yes" : "no") << "\n";
    for (const auto& step : c.rt.Get<engine::ServiceSteps>().steps())
        c.out << "service " << step << "\n";
    return Outcome::Ok;
}

void DescribeAds(engine::Runtime& rt, std::ostream& out) {
    out << "holders: typeGame=" << AdmobManagerInterstitial::typeGame(rt);
    // The holders' fields are printed only when the active object and its component both exist, so
    // the line is shorter in scenes without them.
    if (auto* o = rt.Find("AdmobInterstitial"))
        if (auto* i = o->GetComponent<AdmobManagerInterstitial>())
            out << " timerCity=" << engine::FormatF0(i->timerCity)
                << " cooldown=" << engine::FormatF0(i->timerLimit)
                << " requested=" << (i->requested ? 1 : 0);
    if (auto* o = rt.Find("Rewarded"))
        if (auto* r = o->GetComponent<AdmobManagerRewarded>())
            out << " VideoCargado=" << r->VideoCargado << " VideoCompleto=" << r->VideoCompleto
                << " VideoIncompleto=" << r->VideoIncompleto;
    out << "\n" << rt.Get<engine::ads::MobileAds>().Describe();
}

Outcome Ads(CommandCall& c) {
    auto& service = c.rt.Get<engine::ads::MobileAds>();
    // Splits off the first word for "paid", which takes a value. The other forms are compared as
    // whole arguments, so "earn now" ends in the usage error.
    auto [sub, value] = Head(c.arg);
    if (c.arg.empty()) {
        DescribeAds(c.rt, c.out);
    } else if (c.arg == "load ok" || c.arg == "load fail") {
        // One comparison serves both forms: "load ok" sets the flag to true and "load fail" to
        // false. It stays that way until the next such command.
        service.behaviour().loadsSucceed = c.arg == "load ok";
    } else if (c.arg == "earn") {
        if (!service.EarnShowing()) return c.Fail("no rewarded video on screen");
    } else if (c.arg == "close") {
        if (!service.CloseShowing()) return c.Fail("no ad on screen");
    } else if (sub == "paid") {
        long long micros;
        // The variable has no initial value and is read only after the parse has succeeded within
        // the bounds.
        if (!ParseBounded(value, 0, kMaxPaidMicros, micros))
            return c.Fail("bad micros " + Quote(value) + " (0 to 1000000000000)");
        service.behaviour().paid.valueMicros = micros;
    } else {
        return c.Fail("expected: ads | ads load ok|fail | ads earn | ads close | ads paid MICROS");
    }
    return Outcome::Ok;
}

// What a service kept since the runner last showed it (take(&missed) returns it), after a line
// for the earlier ones it no longer keeps.
template <typename Take>
auto NewSinceShown(CommandCall& c, const char* what, Take take) {
    unsigned long long missed = 0;
    // The call has to come before the test below, because it is what fills in missed.
    auto fresh = take(&missed);
    if (missed) c.out << what << ": " << missed << " earlier ones no longer kept\n";
    return fresh;
}

Outcome Events(CommandCall& c) {
    if (!c.Bare()) return Outcome::Error;
    // No position is passed here, unlike for sounds and opened pages: the analytics service itself
    // tracks what it has handed out.
    auto fresh = NewSinceShown(c, "events", [&](unsigned long long* missed) {
        return c.rt.Get<engine::Analytics>().TakeNew(missed);
    });
    for (const auto& e : fresh)
        c.out << engine::Analytics::Format(e) << "\n";
    return Outcome::Ok;
}

Outcome Opened(CommandCall& c) {
    if (!c.Bare()) return Outcome::Error;
    auto& device = c.rt.Get<engine::Device>();
    auto& shown = c.rt.Get<ShownSoFar>();
    auto fresh = NewSinceShown(c, "opened", [&](unsigned long long* missed) {
        return device.OpenedSince(shown.opened, missed);
    });
    // Moved on only after the new pages were taken with the old position. With 3 shown and 5
    // opened, the call asks for those since 3 and then stores 5; the other way round, it would
    // find none.
    shown.opened = device.openedCount();
    for (const auto& url : fresh)
        c.out << "opened " << url << "\n";
    return Outcome::Ok;
}

Outcome Notifications(CommandCall& c) {
    if (!c.Bare()) return Outcome::Error;
    c.out << c.rt.Get<engine::Notifications>().Describe();
    return Outcome::Ok;
}

Outcome Clock(CommandCall& c) {
    float hours;
    // The test for an empty argument comes first, since the next one reads its first character.
    // The plus sign is required and is stripped before parsing.
    if (c.arg.empty() || c.arg[0] != '+' ||
        !ParseBounded(std::string_view(c.arg).substr(1), 0.0f, kMaxClockHours, hours))
        return c.Fail("expected: clock +HOURS (0 to 100000), not " + Quote(c.arg));
    auto& n = c.rt.Get<engine::Notifications>();
    // The service takes seconds: "+1.5" moves the clock by 5400.
    size_t count = n.AdvanceClock(static_cast<double>(hours) * 3600);
    const auto& delivered = n.delivered();
    // The delivered list may hold fewer entries than were just delivered, so the count is capped
    // by its size; otherwise the iterator below would start before the beginning. The newest
    // entries are at the end.
    size_t shown = count < delivered.size() ? count : delivered.size();
    for (auto it = delivered.end() - static_cast<std::ptrdiff_t>(shown); it != delivered.end();
         ++it)
        c.out << "delivered \"" << it->title << "\": \"" << it->text << "\"\n";
    return Outcome::Ok;
}

Outcome Sounds(CommandCall& c) {
    if (!c.Bare()) return Outcome::Error;
    auto& audio = c.rt.Get<engine::Audio>();
    auto& shown = c.rt.Get<ShownSoFar>();
    auto fresh = NewSinceShown(c, "sounds", [&](unsigned long long* missed) {
        return audio.PlayedSince(shown.sounds, missed);
    });
    // The position moves past all plays, including those that are not one-shots and so are not
    // printed below.
    shown.sounds = audio.playCount();
    for (const auto& p : fresh)
        if (p.oneShot) c.out << "sound " << p.clip << "\n";
    // Loops are the state at this moment and not a history: one that keeps playing is printed
    // again at every call. An object with several looping sources gets a line for each.
    c.rt.ForEachObject([&](engine::GameObject& o) {
        if (!o.activeInHierarchy()) return;
        for (engine::AudioSource* s : o.GetComponents<engine::AudioSource>())
            if (s->isActiveAndEnabled() && s->looping() && s->clip)
                c.out << "loop " << o.name() << ": " << s->clip->name << "\n";
    });
    return Outcome::Ok;
}

Outcome Audio(CommandCall& c) {
    if (!c.Bare()) return Outcome::Error;
    // The pause line is derived from the time scale, so it says "yes" whenever game time stands
    // still, whatever the volume is.
    c.out << "audio volume: " << Num(c.rt.Get<engine::Audio>().listenerVolume()) << "\n"
          << "audio paused: " << (c.rt.time().timeScale == 0 ? "yes" : "no") << "\n"
          << "audio app: " << (c.rt.applicationPaused() ? "background" : "foreground") << "\n";
    return Outcome::Ok;
}

// A new command needs only its function and a row here, as ServiceCommands hands out the whole
// table.
constexpr Command kCommands[] = {
    {"services", "services", "prints the consent and the service start-up steps", Services},
    {"ads", "ads / ads load ok / ads load fail / ads earn / ads close / ads paid MICROS",
     "prints the ad state, or steers the ad stand-ins", Ads},
    {"events", "events", "prints the analytics events since the last call", Events},
    {"opened", "opened", "prints the web pages opened since the last call", Opened},
    {"notifications", "notifications", "prints the pending reminders", Notifications},
    {"clock", "clock +HOURS", "moves the reminders' clock forward", Clock},
    {"sounds", "sounds", "prints the effects played since the last call and the loops", Sounds},
    {"audio", "audio", "prints the volume and the pause state", Audio},
};

}  // namespace

std::span<const Command> ServiceCommands() { return kCommands; }

}  // namespace brontavel
