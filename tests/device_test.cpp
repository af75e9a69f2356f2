/*
 * Drives engine::Device through tables of inputs and reads the outcome back from its getters, its
 * list of opened addresses and the run's log. Each test makes its own Runtime, so a locale,
 * quality level or back press set by one test can't reach another. No test here ticks the Runtime:
 * the back-key test calls BeginFrame itself to step from frame to frame.
 */
#include "engine/device.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/runtime.h"

namespace {

using engine::Device;

TEST(DeviceTest, OpenUrlAcceptsOnlyPlainWebAddresses) {
    using namespace std::string_literals;
    // The s suffix on the \0 row keeps the null character and the x after it; a plain literal
    // would end at the null.
    const struct {
        std::string url;
        bool ok;
    } cases[] = {
        {"https://example.com/privacy", true},
        {"http://example.com", true},
        {"HTTPS://Example.com/a?b=c&d=%20e#top", true},
        {"hTtP://x", true},
        {"https://", false},
        {"http://", false},
        {"http:///etc/passwd", false},
        {"https:/example.com", false},
        {"httpx://example.com", false},
        {"ftp://example.com", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"mailto:a@example.com", false},
        {"example.com", false},
        {"", false},
        {" https://example.com", false},
        {"https://example.com/a b", false},
        {"https://example.com/\n--help", false},
        {"https://example.com/\t", false},
        {"https://example.com/\x7f", false},
        {"https://example.com/\0x"s, false},
        {"https://example.com/;rm -rf ~", false},
    };
    engine::Runtime rt;
    // ASSERT ends the test before any address is passed on if the run is not headless.
    ASSERT_TRUE(rt.headless());
    auto& device = rt.Get<Device>();
    std::vector<std::string> expected;
    for (const auto& c : cases) {
        EXPECT_EQ(device.OpenURL(c.url), c.ok) << c.url;
        if (c.ok) expected.push_back(c.url);
    }
    // Accepted addresses are kept as given, upper case included, in call order.
    EXPECT_EQ(std::vector<std::string>(device.openedUrls().begin(), device.openedUrls().end()),
              expected);
    EXPECT_TRUE(rt.log().Contains("OpenURL refused 'ftp://example.com'"));
    EXPECT_TRUE(rt.log().Contains("OpenURL refused 'https://example.com/?--help'"))
        << "control characters are not written to the log";
}

TEST(DeviceTest, LocaleCodesMapToLanguageNames) {
    // Letter case doesn't matter on input, and the two values are judged apart: an unknown "nl"
    // still keeps region "NL", while a region that is not two letters, such as "USA" or "1a",
    // becomes empty.
    const struct {
        const char *code, *region, *language, *regionOut;
    } cases[] = {
        {"de", "DE", "German", "DE"},      {"en", "us", "English", "US"},
        {"ES", "mx", "Spanish", "MX"},     {"fr", "CA", "French", "CA"},
        {"it", "IT", "Italian", "IT"},     {"pt", "BR", "Portuguese", "BR"},
        {"nl", "NL", "Unknown", "NL"},     {"", "", "Unknown", ""},
        {"english", "USA", "Unknown", ""}, {"e", "1a", "Unknown", ""},
    };
    engine::Runtime rt;
    auto& device = rt.Get<Device>();
    EXPECT_EQ(device.language(), "English");
    EXPECT_EQ(device.region(), "US");
    for (const auto& c : cases) {
        device.SetLocale(c.code, c.region);
        EXPECT_EQ(device.language(), c.language) << c.code;
        EXPECT_EQ(device.region(), c.regionOut) << c.region;
    }
}

TEST(DeviceTest, QualityLevelStaysWithinTheNames) {
    engine::Runtime rt;
    auto& device = rt.Get<Device>();
    EXPECT_EQ(device.qualityNames(), (std::vector<std::string>{"Low", "Medium", "High"}));
    EXPECT_EQ(device.qualityLevel(), 0);
    const int cases[][2] = {{2, 2}, {3, 2}, {1000, 2}, {-1, 0}, {1, 1}};
    for (const auto& c : cases) {
        device.SetQualityLevel(c[0]);
        EXPECT_EQ(device.qualityLevel(), c[1]) << c[0];
    }
    // The last case left level 1, the top index of the two new names, so it stands; the empty list
    // further down brings it to 0.
    device.SetQualityNames({"Fast", "Fancy"});
    EXPECT_EQ(device.qualityLevel(), 1);
    device.SetQualityLevel(2);
    EXPECT_EQ(device.qualityLevel(), 1);
    device.SetQualityNames({});
    EXPECT_EQ(device.qualityLevel(), 0);
}

TEST(DeviceTest, BackPressLastsOneFrame) {
    engine::Runtime rt;
    auto& device = rt.Get<Device>();
    device.PressBack();
    EXPECT_FALSE(device.GetBackKeyDown()) << "a press shows from the next frame";
    device.BeginFrame(false);
    EXPECT_TRUE(device.GetBackKeyDown());
    device.BeginFrame(false);
    EXPECT_FALSE(device.GetBackKeyDown());
    // The argument reports a back press for this very frame, without the one-frame wait of
    // PressBack.
    device.BeginFrame(true);
    EXPECT_TRUE(device.GetBackKeyDown());
    device.BeginFrame(false);
    EXPECT_FALSE(device.GetBackKeyDown());
}

}  // namespace
