#pragma once
// Analytics stand-in: events are kept in order for tests and the runner; nothing is sent.
#include <string>
#include <variant>
#include <vector>

namespace engine {

struct EventParam {
    std::string key;
    std::variant<std::string, long long, double> value;
};

struct AnalyticsEvent {
    std::string name;
    std::vector<EventParam> params;
};

class Analytics {
  public:
    // Every event is kept, whether or not collection is enabled.
    void LogEvent(std::string name, std::vector<EventParam> params = {});
    const std::vector<AnalyticsEvent>& events() const { return events_; }
    // The events logged since the last call.
    std::vector<AnalyticsEvent> TakeNew();

    bool collectionEnabled() const { return collectionEnabled_; }
    void SetCollectionEnabled(bool on) { collectionEnabled_ = on; }

    // "event NAME key=value ...": integers in decimal, doubles in shortest round-trip form,
    // strings as they are.
    static std::string Format(const AnalyticsEvent& e);

  private:
    std::vector<AnalyticsEvent> events_;
    size_t taken_ = 0;
    bool collectionEnabled_ = false;
};

}  // namespace engine
