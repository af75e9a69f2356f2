#include "engine/analytics.h"

#include <charconv>
#include <iterator>

namespace engine {

void Analytics::LogEvent(std::string name, std::vector<EventParam> params) {
    events_.push_back({std::move(name), std::move(params)});
}

std::vector<AnalyticsEvent> Analytics::TakeNew() {
    auto from = events_.begin() + static_cast<std::ptrdiff_t>(taken_);
    std::vector<AnalyticsEvent> out(from, events_.end());
    taken_ = events_.size();
    return out;
}

std::string Analytics::Format(const AnalyticsEvent& e) {
    std::string out = "event " + e.name;
    for (const auto& p : e.params) {
        out += ' ';
        out += p.key;
        out += '=';
        if (const auto* s = std::get_if<std::string>(&p.value)) {
            out += *s;
            continue;
        }
        char buf[64];
        auto [end, ec] = std::holds_alternative<long long>(p.value)
                             ? std::to_chars(buf, buf + sizeof buf, std::get<long long>(p.value))
                             : std::to_chars(buf, buf + sizeof buf, std::get<double>(p.value));
        out.append(buf, ec == std::errc() ? end : buf);
    }
    return out;
}

}  // namespace engine
