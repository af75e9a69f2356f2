/*
 * Records named events with typed parameters in a bounded window and, while collection is on,
 * appends each one as a JSON line to a size-limited file. LogEvent is the single entry for events;
 * the currency helpers only build parameters for it. TakeNew reads the same window through its own
 * running position, so readers of events() don't disturb it. Dependency checks take a separate
 * path: they are queued with their status and answered from Pump at a service point.
 */
#include "engine/analytics.h"

#include <charconv>
#include <cmath>
#include <filesystem>

#include "engine/bounded_lines.h"
#include "engine/crash_reporter.h"
#include "engine/runtime.h"
#include "engine/service_steps.h"

namespace engine {

namespace {

// Appends s as a quoted JSON string. Bytes from 0x20 up, other than the quote and backslash, pass
// through unchanged, so UTF-8 text stays as it is.
void AppendJsonString(std::string& out, const std::string& s) {
    static constexpr char kHex[] = "0123456789abcdef";
    out += '"';
    for (char ch : s) {
        // Without the unsigned cast, bytes above 0x7f could be negative where char is signed and
        // would fall into the control-character branch below.
        auto c = static_cast<unsigned char>(ch);
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            case '\b':
                out += "\\b";
                break;
            case '\f':
                out += "\\f";
                break;
            default:
                if (c < 0x20) {
                    out += "\\u00";
                    out += kHex[c >> 4];
                    out += kHex[c & 15];
                } else {
                    out += ch;
                }
        }
    }
    out += '"';
}

// The variant must hold a number: std::get<double> throws on a string, so callers handle strings
// first.
void AppendNumber(std::string& out, const std::variant<std::string, long long, double>& v) {
    char buf[64];
    auto [end, ec] = std::holds_alternative<long long>(v)
                         ? std::to_chars(buf, buf + sizeof buf, std::get<long long>(v))
                         : std::to_chars(buf, buf + sizeof buf, std::get<double>(v));
    // A failed conversion appends nothing, since the range is then empty.
    out.append(buf, ec == std::errc() ? end : buf);
}

}  // namespace

const char* DependencyStatusName(DependencyStatus s) {
    switch (s) {
        case DependencyStatus::Available:
            return "Available";
        case DependencyStatus::UnavailableDisabled:
            return "UnavailableDisabled";
        case DependencyStatus::UnavailableInvalid:
            return "UnavailableInvalid";
        case DependencyStatus::UnavailableMissing:
            return "UnavailableMissing";
        case DependencyStatus::UnavailablePermission:
            return "UnavailablePermission";
        case DependencyStatus::UnavailableUpdating:
            return "UnavailableUpdating";
        case DependencyStatus::UnavailableUpdaterequired:
            return "UnavailableUpdaterequired";
        case DependencyStatus::UnavailableOther:
            return "UnavailableOther";
    }
    // Reached only by a value outside the enumerators, such as one made by a cast.
    return "UnavailableOther";
}

Analytics::Analytics(Runtime& rt) : rt_(rt) {
    // The callback captures this, so the object has to stay alive for as long as the runtime runs
    // service points.
    rt.OnServicePoint([this] { Pump(); });
}

void Analytics::LogEvent(std::string name, std::vector<EventParam> params) {
    events_.Push({std::move(name), std::move(params)});
    // name and params were moved from above, so the stored copy at the back of the window is what
    // gets written.
    if (collectionEnabled_) WriteOutbox(events_.items().back());
}

void Analytics::LogEarnVirtualCurrency(std::string currencyName, double value) {
    LogEvent("earn_virtual_currency",
             {{"virtual_currency_name", std::move(currencyName)}, {"value", value}});
}

void Analytics::LogSpendVirtualCurrency(std::string itemName, std::string currencyName,
                                        double value) {
    LogEvent("spend_virtual_currency", {{"item_name", std::move(itemName)},
                                        {"virtual_currency_name", std::move(currencyName)},
                                        {"value", value}});
}

std::vector<AnalyticsEvent> Analytics::TakeNew(unsigned long long* missed) {
    auto out = events_.Since(taken_, missed);
    // Moves past everything logged, including events already dropped from the window, so they
    // count as missed only once.
    taken_ = events_.total();
    return out;
}

std::string Analytics::Format(const AnalyticsEvent& e) {
    std::string out = "event " + e.name;
    for (const auto& p : e.params) {
        out += ' ';
        out += p.key;
        out += '=';
        // Strings go in without quotes or escapes, so a value with spaces can't be split back
        // reliably; ToJson is the form for parsing.
        if (const auto* s = std::get_if<std::string>(&p.value))
            out += *s;
        else
            AppendNumber(out, p.value);
    }
    return out;
}

std::string Analytics::ToJson(const AnalyticsEvent& e) {
    std::string out = "{\"name\":";
    AppendJsonString(out, e.name);
    out += ",\"params\":{";
    bool first = true;
    for (const auto& p : e.params) {
        if (!first) out += ',';
        first = false;
        AppendJsonString(out, p.key);
        out += ':';
        // JSON has no infinity or NaN, which to_chars would write as bare words, so they are
        // caught before AppendNumber.
        if (const auto* s = std::get_if<std::string>(&p.value))
            AppendJsonString(out, *s);
        else if (const auto* d = std::get_if<double>(&p.value); d && !std::isfinite(*d))
            out += "null";
        else
            AppendNumber(out, p.value);
    }
    out += "}}";
    return out;
}

std::string Analytics::outboxPath() const {
    if (rt_.saveDir().empty()) return {};
    return (std::filesystem::path(rt_.saveDir()) / "analytics-outbox.jsonl").string();
}

void Analytics::WriteOutbox(const AnalyticsEvent& e) {
    std::string path = outboxPath();
    if (path.empty()) return;
    std::error_code ec;
    // The error_code overload doesn't throw; if the folder can't be made, the append below is left
    // to report the failure.
    std::filesystem::create_directories(rt_.saveDir(), ec);
    const std::string line = ToJson(e);
    switch (AppendBoundedLine(path, line, kOutboxLimit)) {
        case AppendResult::Written:
        case AppendResult::Trimmed:
            return;
        case AppendResult::TooLong:
            rt_.log().Write("analytics: event " + e.name + " (" + std::to_string(line.size()) +
                            " bytes) is longer than the outbox holds; not written");
            return;
        case AppendResult::Failed:
            // Logged for the first failure only, though later events still try to write.
            if (!outboxFailed_) rt_.log().Write("analytics: can't write the outbox " + path);
            outboxFailed_ = true;
            return;
    }
}

void Analytics::SetCollectionEnabled(bool on) {
    // Setting the current value again records no step.
    if (on != collectionEnabled_)
        rt_.Get<ServiceSteps>().Record(on ? "analytics collection on" : "analytics collection off");
    collectionEnabled_ = on;
}

void Analytics::CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> done) {
    ++dependencyChecks_;
    rt_.Get<ServiceSteps>().Record("analytics dependency check");
    // The status is copied now, so changing dependencyStatus before the service point doesn't
    // alter this answer.
    checks_.push_back({dependencyStatus, std::move(done)});
}

void Analytics::Pump() {
    // Checks asked for by these completions wait for the next service point.
    std::vector<Check> due;
    // Swapping also keeps the loop valid when a completion adds to checks_.
    due.swap(checks_);
    for (auto& c : due) {
        rt_.Get<ServiceSteps>().Record(std::string("analytics dependency check done: ") +
                                       DependencyStatusName(c.status));
        // An empty completion is allowed; calling it would throw.
        if (c.done) c.done(c.status);
    }
}

void Analytics::DefaultInstance() {
    rt_.Get<CrashReporter>().Start();
}

}  // namespace engine
