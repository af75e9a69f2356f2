#include "engine/analytics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/crash_reporter.h"
#include "engine/runtime.h"
#include "tests/harness.h"

namespace {

using engine::Analytics;
using engine::AnalyticsEvent;

template <typename List>
std::vector<std::string> Names(const List& events) {
    std::vector<std::string> out;
    for (const auto& e : events)
        out.push_back(e.name);
    return out;
}

TEST(AnalyticsTest, EventsKeepOrderAndTakeNewGivesEachOnce) {
    engine::Runtime rt;
    auto& a = rt.Get<Analytics>();
    EXPECT_FALSE(a.collectionEnabled());
    EXPECT_TRUE(a.TakeNew().empty());
    a.LogEvent("level_start", {{"level", 1LL}});
    a.LogEvent("purchase");
    a.LogEvent("level_end");
    EXPECT_EQ(Names(a.TakeNew()),
              (std::vector<std::string>{"level_start", "purchase", "level_end"}));
    EXPECT_TRUE(a.TakeNew().empty());
    a.SetCollectionEnabled(true);
    a.LogEvent("ad_shown");
    auto fresh = a.TakeNew();
    EXPECT_EQ(Names(fresh), std::vector<std::string>{"ad_shown"});
    EXPECT_EQ(Names(a.events()),
              (std::vector<std::string>{"level_start", "purchase", "level_end", "ad_shown"}));
    ASSERT_EQ(a.events()[0].params.size(), 1u);
    EXPECT_EQ(a.events()[0].params[0].key, "level");
}

TEST(AnalyticsTest, FormatWritesEachValueType) {
    const struct {
        AnalyticsEvent e;
        const char* text;
    } cases[] = {
        {{"app_open", {}}, "event app_open"},
        {{"coins", {{"n", 250LL}, {"debt", -3LL}}}, "event coins n=250 debt=-3"},
        {{"big", {{"max", std::numeric_limits<long long>::max()}}},
         "event big max=9223372036854775807"},
        {{"time", {{"t", 0.1}, {"u", 2.5}, {"w", 3.0}, {"x", 1e21}, {"y", -1.0 / 3}}},
         "event time t=0.1 u=2.5 w=3 x=1e+21 y=-0.3333333333333333"},
        {{"car", {{"name", std::string("Red Sedan")}, {"empty", std::string()}}},
         "event car name=Red Sedan empty="},
        {{"mix", {{"s", std::string("42")}, {"i", 42LL}, {"d", 42.5}}},
         "event mix s=42 i=42 d=42.5"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Analytics::Format(c.e), c.text);
}

// A strict reader for the outbox lines: {"name":..., "params":{...}} with string, number
// and null values. Anything else, or trailing text, reads as nullopt.
struct JsonLine {
    std::string name;
    std::map<std::string, std::string> strings;
    std::map<std::string, double> numbers;
    std::vector<std::string> nulls;
};

class JsonReader {
  public:
    explicit JsonReader(const std::string& s) : s_(s) {}

    std::optional<JsonLine> Line() {
        JsonLine out;
        if (!Eat('{') || Str() != "name" || !Eat(':')) return std::nullopt;
        auto name = Str();
        if (!name || !Eat(',') || Str() != "params" || !Eat(':') || !Eat('{')) return std::nullopt;
        out.name = *name;
        bool first = true;
        while (!Eat('}')) {
            if (!first && !Eat(',')) return std::nullopt;
            first = false;
            auto key = Str();
            if (!key || !Eat(':')) return std::nullopt;
            if (Peek() == '"') {
                auto v = Str();
                if (!v) return std::nullopt;
                out.strings[*key] = *v;
            } else if (s_.compare(i_, 4, "null") == 0) {
                i_ += 4;
                out.nulls.push_back(*key);
            } else {
                auto n = Number();
                if (!n) return std::nullopt;
                out.numbers[*key] = *n;
            }
        }
        if (!Eat('}') || i_ != s_.size()) return std::nullopt;
        return out;
    }

  private:
    char Peek() const { return i_ < s_.size() ? s_[i_] : '\0'; }
    bool Eat(char c) {
        if (Peek() != c) return false;
        ++i_;
        return true;
    }
    std::optional<std::string> Str() {
        if (!Eat('"')) return std::nullopt;
        std::string out;
        while (i_ < s_.size()) {
            char c = s_[i_++];
            if (c == '"') return out;
            if (static_cast<unsigned char>(c) < 0x20) return std::nullopt;  // must be escaped
            if (c != '\\') {
                out += c;
                continue;
            }
            if (i_ >= s_.size()) return std::nullopt;
            char e = s_[i_++];
            const std::string simple = "\"\\/bfnrt", meaning = "\"\\/\b\f\n\r\t";
            if (auto k = simple.find(e); k != std::string::npos) {
                out += meaning[k];
            } else if (e == 'u' && i_ + 4 <= s_.size()) {
                long code = std::strtol(s_.substr(i_, 4).c_str(), nullptr, 16);
                if (code >= 0x80) return std::nullopt;  // not needed here
                out += static_cast<char>(code);
                i_ += 4;
            } else {
                return std::nullopt;
            }
        }
        return std::nullopt;
    }
    std::optional<double> Number() {
        size_t start = i_;
        if (Peek() == '-') ++i_;
        auto digits = [&] {
            size_t from = i_;
            while (Peek() >= '0' && Peek() <= '9')
                ++i_;
            return i_ > from;
        };
        if (!digits()) return std::nullopt;
        if (Eat('.') && !digits()) return std::nullopt;
        if (Peek() == 'e' || Peek() == 'E') {
            ++i_;
            if (Peek() == '+' || Peek() == '-') ++i_;
            if (!digits()) return std::nullopt;
        }
        return std::strtod(s_.substr(start, i_ - start).c_str(), nullptr);
    }
    const std::string& s_;
    size_t i_ = 0;
};

std::vector<std::string> ReadLines(const std::string& path) {
    std::ifstream in(path);
    std::vector<std::string> out;
    for (std::string line; std::getline(in, line);)
        out.push_back(line);
    return out;
}

TEST(AnalyticsTest, CurrencyEventsUseTheStandardNamesAndTypes) {
    engine::Runtime rt;
    auto& a = rt.Get<Analytics>();
    a.LogEarnVirtualCurrency("coins", 250);
    a.LogSpendVirtualCurrency("Red Sedan", "coins", 1200.5);
    auto events = a.TakeNew();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(Analytics::Format(events[0]),
              "event earn_virtual_currency virtual_currency_name=coins value=250");
    EXPECT_EQ(Analytics::Format(events[1]),
              "event spend_virtual_currency item_name=Red Sedan virtual_currency_name=coins "
              "value=1200.5");
    EXPECT_TRUE(std::holds_alternative<double>(events[0].params[1].value));
}

TEST(AnalyticsTest, DependencyCheckCompletesAtTheNextServicePoint) {
    engine::Runtime rt;
    auto& a = rt.Get<Analytics>();
    a.dependencyStatus = engine::DependencyStatus::UnavailableMissing;
    std::vector<std::string> seen;
    a.CheckAndFixDependenciesAsync([&](engine::DependencyStatus s) {
        seen.push_back(std::to_string(rt.time().frameCount) + " " +
                       engine::DependencyStatusName(s));
        // Asked again from the completion: answered a frame later, with the status now set.
        if (seen.size() == 1) {
            a.dependencyStatus = engine::DependencyStatus::Available;
            a.CheckAndFixDependenciesAsync([&](engine::DependencyStatus t) {
                seen.push_back(engine::DependencyStatusName(t));
            });
        }
    });
    EXPECT_TRUE(seen.empty());
    rt.Tick(0.1f);
    EXPECT_EQ(seen, std::vector<std::string>{"1 UnavailableMissing"});
    rt.Tick(0.1f);
    rt.Tick(0.1f);
    EXPECT_EQ(seen, (std::vector<std::string>{"1 UnavailableMissing", "Available"}));
    EXPECT_EQ(a.dependencyChecks(), 2);
    EXPECT_STREQ(engine::DependencyStatusName(engine::DependencyStatus::UnavailableUpdaterequired),
                 "UnavailableUpdaterequired");
}

TEST(AnalyticsTest, DefaultInstanceStartsTheCrashReporter) {
    engine::Runtime rt;
    EXPECT_FALSE(rt.Get<engine::CrashReporter>().started());
    rt.Get<Analytics>().DefaultInstance();
    EXPECT_TRUE(rt.Get<engine::CrashReporter>().started());
}

TEST(AnalyticsTest, OutboxGetsOnlyEventsLoggedWhileCollectionIsOn) {
    brontavel::testing::TempDir dir;
    engine::RuntimeOptions options;
    options.saveDir = dir.File("save");  // made on first write
    engine::Runtime rt(std::move(options));
    auto& a = rt.Get<Analytics>();
    const std::string path = a.outboxPath();
    ASSERT_EQ(path, dir.File("save/analytics-outbox.jsonl"));

    a.LogEvent("before");
    a.SetCollectionEnabled(true);
    const std::string tricky = "say \"hi\"\\\nline two\ttab\x01 caf\xc3\xa9";
    a.LogEvent("odd \"name\"", {{"text", tricky},
                                {"n", -42LL},
                                {"x", 0.1},
                                {"nan", std::nan("")},
                                {"inf", std::numeric_limits<double>::infinity()}});
    a.SetCollectionEnabled(false);
    a.LogEvent("while_off");
    a.SetCollectionEnabled(true);
    a.LogEvent("after");
    EXPECT_EQ(a.events().size(), 4u);

    auto lines = ReadLines(path);
    ASSERT_EQ(lines.size(), 2u);
    auto first = JsonReader(lines[0]).Line();
    ASSERT_TRUE(first) << lines[0];
    EXPECT_EQ(first->name, "odd \"name\"");
    EXPECT_EQ(first->strings["text"], tricky);
    EXPECT_EQ(first->numbers["n"], -42);
    EXPECT_EQ(first->numbers["x"], 0.1);
    EXPECT_EQ(first->nulls, (std::vector<std::string>{"nan", "inf"}));
    auto second = JsonReader(lines[1]).Line();
    ASSERT_TRUE(second) << lines[1];
    EXPECT_EQ(second->name, "after");
    EXPECT_TRUE(second->strings.empty() && second->numbers.empty());
}

}  // namespace

// Long play: only a recent window of events is kept, the newest always readable, and the
// runner's "new since the last look" still hands out each kept event once.
TEST(AnalyticsTest, KeepsABoundedWindowOfTheNewestEvents) {
    engine::Runtime rt;
    auto& a = rt.Get<Analytics>();
    for (int i = 0; i < 5000; ++i)
        a.LogEvent("e" + std::to_string(i));
    EXPECT_LE(a.events().size(), 1000u);
    ASSERT_FALSE(a.events().empty());
    EXPECT_EQ(a.events().back().name, "e4999");
    EXPECT_EQ(a.events().front().name, "e" + std::to_string(5000 - a.events().size()));
    auto fresh = a.TakeNew();
    EXPECT_EQ(fresh.size(), a.events().size());
    EXPECT_EQ(fresh.back().name, "e4999");
    a.LogEvent("after");
    EXPECT_EQ(Names(a.TakeNew()), std::vector<std::string>{"after"});
}
