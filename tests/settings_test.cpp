/*
 * Checks the settings reader as a plain text-to-map parser and as a runtime service fed from the
 * asset directory. The first test runs Settings::Parse over a table of texts; the second builds
 * two runtimes, one with the default assets and one whose directory lacks the file, and reads the
 * same service from both.
 */
#include "engine/settings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <string>

#include "engine/runtime.h"
#include "tests/harness.h"

namespace {

using engine::Settings;
using Map = std::map<std::string, std::string, std::less<>>;

TEST(SettingsTest, ParseReadsKeyValueLines) {
    const struct {
        const char* text;
        // A later line wins for a repeated key, and a line without a key or an equals sign is
        // dropped rather than stored empty.
        Map values;
    } cases[] = {
        {"a = 1\nb=2\n", {{"a", "1"}, {"b", "2"}}},
        {"# comment = no\n\n   \n  key  =  spaced value  \n", {{"key", "spaced value"}}},
        {"url = https://x.example/p?a=b#top\n", {{"url", "https://x.example/p?a=b#top"}}},
        {"crlf = yes\r\nlast = no newline", {{"crlf", "yes"}, {"last", "no newline"}}},
        {"q = \"quoted \"\nempty =\n", {{"q", "quoted "}, {"empty", ""}}},
        {"dup = first\ndup = second\n", {{"dup", "second"}}},
        {"no equals sign\n= no key\n", {}},
        {"\xEF\xBB\xBF"
         "bom = ok\n",
         {{"bom", "ok"}}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Settings::Parse(c.text), c.values) << c.text;
}

TEST(SettingsTest, ReadsTheAssetFileOnceAndFallsBackWithoutIt) {
    engine::Runtime rt;
    auto& s = rt.Get<Settings>();
    EXPECT_TRUE(s.loaded());
    EXPECT_FALSE(s.Get("banner_ad_unit").empty());
    EXPECT_EQ(s.Get("privacy_policy_url"), "https://brontavel.example/privacy");
    EXPECT_EQ(s.Get("no_such_key", "dflt"), "dflt");

    brontavel::testing::TempDir dir;
    engine::RuntimeOptions options;
    options.assetDir = dir.File("");
    engine::Runtime bare(std::move(options));
    auto& missing = bare.Get<Settings>();
    EXPECT_FALSE(missing.loaded());
    EXPECT_EQ(missing.Get("store_url", "none"), "none");
    std::ofstream(dir.File("settings.ini")) << "store_url = later\n";  // read once: not seen
    EXPECT_EQ(bare.Get<Settings>().Get("store_url"), "");
    const auto& lines = bare.log().lines();
    // The failed read is logged once although the service is fetched twice, so the absence of the
    // file is remembered too.
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& l) { return l.starts_with("settings:"); }),
              1);
}

}  // namespace
