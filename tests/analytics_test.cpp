#include "engine/analytics.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "engine/runtime.h"

namespace {

using engine::Analytics;
using engine::AnalyticsEvent;

std::vector<std::string> Names(const std::vector<AnalyticsEvent>& events) {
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

}  // namespace
