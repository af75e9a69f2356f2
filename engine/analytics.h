#pragma once
// Analytics stand-in: the newest events are kept in order for tests and the runner; nothing
// is sent. While collection is enabled each event is also written to an outbox file in the
// run's save folder, one JSON object per line, which keeps at most kOutboxLimit bytes of the
// newest lines.
#include <cstddef>
#include <deque>
#include <functional>
#include <string>
#include <variant>
#include <vector>

#include "engine/recent.h"

namespace engine {

class Runtime;

struct EventParam {
    std::string key;
    std::variant<std::string, long long, double> value;
};

struct AnalyticsEvent {
    std::string name;
    std::vector<EventParam> params;
};

enum class DependencyStatus {
    Available,
    UnavailableDisabled,
    UnavailableInvalid,
    UnavailableMissing,
    UnavailablePermission,
    UnavailableUpdating,
    UnavailableUpdaterequired,
    UnavailableOther
};
// The enumerator's own name: "Available", "UnavailableMissing", ...
const char* DependencyStatusName(DependencyStatus s);

class Analytics {
  public:
    explicit Analytics(Runtime& rt);
    Analytics(const Analytics&) = delete;
    Analytics& operator=(const Analytics&) = delete;

    // Every event is kept in the recent window, whether or not collection is enabled; only
    // events logged while it is enabled go to the outbox.
    void LogEvent(std::string name, std::vector<EventParam> params = {});
    // The newest events (at most Recent::kDefaultCapacity), oldest first.
    const std::deque<AnalyticsEvent>& events() const { return events_.items(); }
    // Events logged so far, those no longer kept included.
    unsigned long long loggedCount() const { return events_.total(); }
    // The events logged since the last call that are still kept; *missed (when given) counts
    // those that were not.
    std::vector<AnalyticsEvent> TakeNew(unsigned long long* missed = nullptr);

    // "earn_virtual_currency" with virtual_currency_name and value.
    void LogEarnVirtualCurrency(std::string currencyName, double value);
    // "spend_virtual_currency" with item_name, virtual_currency_name and value.
    void LogSpendVirtualCurrency(std::string itemName, std::string currencyName, double value);

    bool collectionEnabled() const { return collectionEnabled_; }
    // Switching it on or off is a service step ("analytics collection on|off").
    void SetCollectionEnabled(bool on);

    // "event NAME key=value ...": integers in decimal, doubles in shortest round-trip form,
    // strings as they are.
    static std::string Format(const AnalyticsEvent& e);
    // {"name":"...","params":{"key":value,...}} on one line; doubles that are not finite
    // are written as null.
    static std::string ToJson(const AnalyticsEvent& e);
    // <saveDir>/analytics-outbox.jsonl; empty when the run has no save folder.
    std::string outboxPath() const;
    // What stands in for an upload: the oldest lines go once a line would pass this.
    static constexpr std::size_t kOutboxLimit = 512 * 1024;

    // ---- dependencies
    // Completion at the next service point with the status set here (read at the call).
    DependencyStatus dependencyStatus = DependencyStatus::Available;
    void CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> done);
    int dependencyChecks() const { return dependencyChecks_; }

    // The default application object; obtaining it starts the crash reporter.
    void DefaultInstance();

  private:
    struct Check {
        DependencyStatus status;
        std::function<void(DependencyStatus)> done;
    };
    void Pump();
    void WriteOutbox(const AnalyticsEvent& e);

    Runtime& rt_;
    Recent<AnalyticsEvent> events_;
    unsigned long long taken_ = 0;  // loggedCount() at the last TakeNew
    bool collectionEnabled_ = false;
    bool outboxFailed_ = false;  // logged once
    int dependencyChecks_ = 0;
    std::vector<Check> checks_;
};

}  // namespace engine
