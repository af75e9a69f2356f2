/*
 * Checks the conversions between numbers and text, each mostly through a table of inputs and
 * expected results. Rounding to int takes halves to the even neighbour, while FormatF0 takes them
 * away from zero. The parsers accept a text only as a whole and leave the output alone when they
 * refuse it. A last test repeats samples under a locale with a decimal comma, where the results
 * must not change.
 */
#include "engine/numbers.h"

#include <gtest/gtest.h>

#include <bit>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace {

using engine::FloatToString;
using engine::FormatF0;
using engine::ParseFloat;
using engine::ParseInt;
using engine::RoundToInt;

constexpr float kInfF = std::numeric_limits<float>::infinity();
constexpr float kNanF = std::numeric_limits<float>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNan = std::numeric_limits<double>::quiet_NaN();
constexpr int kIntMax = std::numeric_limits<int>::max();
constexpr int kIntMin = std::numeric_limits<int>::min();

// Compares bits, because == would call 0 and -0 equal. NaN is handled apart: it never equals
// itself, and any NaN is accepted for any other.
bool SameFloat(float a, float b) {
    return std::isnan(a) ? std::isnan(b)
                         : std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b);
}

TEST(RoundToInt, HalvesGoToTheEvenNeighbour) {
    struct Case {
        float in;
        int want;
    };
    // 0.5 and 2.5 go down to 0 and 2, while 1.5 and 3.5 go up to 2 and 4. Values beyond the int
    // range, infinities included, stop at its nearest end, and NaN gives 0.
    const Case cases[] = {
        {0.0f, 0},
        {-0.0f, 0},
        {0.5f, 0},
        {1.5f, 2},
        {2.5f, 2},
        {3.5f, 4},
        {-0.5f, 0},
        {-1.5f, -2},
        {-2.5f, -2},
        {-3.5f, -4},
        {0.49999997f, 0},  // largest float below 0.5: adding 0.5 would round it up to 1
        {0.50000006f, 1},
        {-0.50000006f, -1},
        {1.4999999f, 1},
        {2.7f, 3},
        {-2.7f, -3},
        {8388606.5f, 8388606},  // 2^23 - 1.5: the last floats that still have halves
        {8388607.5f, 8388608},
        {16777216.0f, 16777216},
        {2147483520.0f, 2147483520},  // largest float below 2^31
        {-2147483648.0f, kIntMin},
        {2147483648.0f, kIntMax},
        {1e20f, kIntMax},
        {-1e20f, kIntMin},
        {kInfF, kIntMax},
        {-kInfF, kIntMin},
        {kNanF, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RoundToInt(c.in), c.want) << "in=" << c.in;
    }
}

TEST(FormatF0, HalvesGoAwayFromZero) {
    struct Case {
        double in;
        const char* want;
    };
    // -0.4 rounds to zero and must lose its sign, giving "0" and not "-0". Large values are
    // written out in full digits.
    const Case cases[] = {
        {0.0, "0"},
        {-0.0, "0"},
        {-0.4, "0"},
        {-0.5, "-1"},
        {0.5, "1"},
        {1.5, "2"},
        {2.5, "3"},
        {-2.5, "-3"},
        {1234.4, "1234"},
        {1234.5, "1235"},
        {-1234.6, "-1235"},
        {0.49999999999999994, "0"},                // floor(v + 0.5) would say 1
        {4503599627370497.0, "4503599627370497"},  // 2^52 + 1: v + 0.5 is not exact
        {1234567890123.0, "1234567890123"},
        {1e22, "10000000000000000000000"},
        {1e23, "99999999999999991611392"},  // the double's exact value, no exponent
        {kInf, "Infinity"},
        {-kInf, "-Infinity"},
        {kNan, "NaN"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FormatF0(c.in), c.want) << "in=" << c.in;
    }
}

TEST(FormatF0, LargestDoubleHasAllItsDigits) {
    // The largest double is about 1.797e308, which takes 309 digits.
    std::string text = FormatF0(std::numeric_limits<double>::max());
    EXPECT_EQ(text.size(), 309u);
    EXPECT_EQ(text.substr(0, 6), "179769");
    EXPECT_EQ(FormatF0(-std::numeric_limits<double>::max()), "-" + text);
}

TEST(FloatToString, WritesTheShortestText) {
    struct Case {
        float in;
        const char* want;
    };
    // Shortest means the fewest digits that still read back as the same float, so a third ends in
    // 4. Unlike FormatF0 this keeps the sign of -0, but a NaN's sign is dropped.
    const Case cases[] = {
        {0.0f, "0"},
        {-0.0f, "-0"},
        {0.5f, "0.5"},
        {-1.25f, "-1.25"},
        {0.1f, "0.1"},
        {9.433981f, "9.433981"},
        {1.0f / 3.0f, "0.33333334"},
        {5000.0f, "5000"},
        {16777216.0f, "16777216"},
        {1e10f, "1e+10"},
        {1e-10f, "1e-10"},
        {std::numeric_limits<float>::max(), "3.4028235e+38"},
        {std::numeric_limits<float>::denorm_min(), "1e-45"},
        {kInfF, "Infinity"},
        {-kInfF, "-Infinity"},
        {kNanF, "NaN"},
        {-kNanF, "NaN"},
    };
    for (const Case& c : cases) {
        // The message prints the bits, which tell 0 from -0 and one NaN from another.
        EXPECT_EQ(FloatToString(c.in), c.want) << "bits=" << std::bit_cast<std::uint32_t>(c.in);
    }
}

TEST(FloatToString, ReadsBackAsTheSameFloat) {
    // A spread of bit patterns over every exponent, both signs, denormals and NaNs.
    int checked = 0;
    // The counter has 64 bits because a 32-bit one could never pass 0xffffffff and end the loop. A
    // step of 65521 gives 65552 patterns, and being odd it varies the low bits too.
    for (std::uint64_t bits = 0; bits <= 0xffffffffu; bits += 65521) {
        float v = std::bit_cast<float>(static_cast<std::uint32_t>(bits));
        std::string text = FloatToString(v);
        float back = 1.0f;
        ASSERT_TRUE(ParseFloat(text, back)) << text;
        ASSERT_TRUE(SameFloat(back, v)) << text;
        ++checked;
    }
    EXPECT_GT(checked, 60000);
}

TEST(ParseInt, TakesOnlyAWholeInRangeNumber) {
    struct Case {
        const char* in;
        bool ok;
        std::int32_t want;
    };
    // Leading zeros are fine, but a plus sign, spaces, a fraction, an exponent or hex are refused.
    // The smallest value is written as -2147483647 - 1 because 2147483648 does not fit an int
    // literal.
    const Case cases[] = {
        {"0", true, 0},
        {"42", true, 42},
        {"-42", true, -42},
        {"-0", true, 0},
        {"007", true, 7},
        {"2147483647", true, 2147483647},
        {"-2147483648", true, -2147483647 - 1},
        {"", false, 0},
        {"-", false, 0},
        {"+1", false, 0},
        {" 1", false, 0},
        {"1 ", false, 0},
        {"1x", false, 0},
        {"1.0", false, 0},
        {"1e3", false, 0},
        {"0x10", false, 0},
        {"--1", false, 0},
        {"2147483648", false, 0},
        {"-2147483649", false, 0},
        {"99999999999999999999", false, 0},
        {"abc", false, 0},
    };
    // A value that no row expects, so a refused text that still wrote to `out` is noticed.
    constexpr std::int32_t kUntouched = 12345;
    for (const Case& c : cases) {
        std::int32_t out = kUntouched;
        EXPECT_EQ(ParseInt(c.in, out), c.ok) << '"' << c.in << '"';
        EXPECT_EQ(out, c.ok ? c.want : kUntouched) << '"' << c.in << '"';
    }
}

TEST(ParseInt, StopsAtTheViewEnd) {
    const char text[] = "12345";
    std::int32_t out = 0;
    // The view covers only "12", and the digits after it in the same array must not be read.
    ASSERT_TRUE(ParseInt(std::string_view(text, 2), out));
    EXPECT_EQ(out, 12);
}

TEST(ParseFloat, TakesOnlyAWholeInRangeNumber) {
    struct Case {
        const char* in;
        bool ok;
        float want;
    };
    // 1e39 is above the largest float and is refused instead of becoming infinity; infinity is
    // accepted only when spelled out.
    const Case cases[] = {
        {"0", true, 0.0f},
        {"-0", true, -0.0f},
        {"0.5", true, 0.5f},
        {"-0.5", true, -0.5f},
        {"9.433981", true, 9.433981f},
        {"5000", true, 5000.0f},
        {"1e+10", true, 1e10f},
        {"1e10", true, 1e10f},
        {"1E-3", true, 1e-3f},
        {"3.4028235e+38", true, std::numeric_limits<float>::max()},
        {"Infinity", true, kInfF},
        {"-Infinity", true, -kInfF},
        {"NaN", true, kNanF},
        {"", false, 0.0f},
        {"-", false, 0.0f},
        {"+1", false, 0.0f},
        {" 0.5", false, 0.0f},
        {"0.5 ", false, 0.0f},
        {"0,5", false, 0.0f},
        {"1e", false, 0.0f},
        {"1.5f", false, 0.0f},
        {"0x1p3", false, 0.0f},
        {"1e39", false, 0.0f},
        {"-1e39", false, 0.0f},
        {"Infinityx", false, 0.0f},
        {"abc", false, 0.0f},
    };
    constexpr float kUntouched = 12.75f;
    for (const Case& c : cases) {
        float out = kUntouched;
        EXPECT_EQ(ParseFloat(c.in, out), c.ok) << '"' << c.in << '"';
        // Uses SameFloat so that "-0" has to keep its sign and "NaN" can match.
        EXPECT_TRUE(SameFloat(out, c.ok ? c.want : kUntouched)) << '"' << c.in << "\" -> " << out;
    }
}

// Sets the first locale found that writes a decimal comma; puts the old one back on exit.
class CommaLocale {
  public:
    // A null name only asks for the current locale. The answer is copied into a string because
    // later setlocale calls may overwrite the returned buffer.
    CommaLocale() : old_(std::setlocale(LC_ALL, nullptr)) {
        for (const char* name :
             {"de_DE.UTF-8", "de_DE.utf8", "de_DE", "fr_FR.UTF-8", "fr_FR.utf8"}) {
            // setlocale returns null for a locale that is not installed. The decimal point is
            // checked as well, since the name alone does not prove a comma.
            if (std::setlocale(LC_ALL, name) != nullptr &&
                std::strcmp(std::localeconv()->decimal_point, ",") == 0) {
                active_ = true;
                return;
            }
        }
        // A candidate may have been set and then rejected for its decimal point, so the old locale
        // is put back here too.
        std::setlocale(LC_ALL, old_.c_str());
    }
    ~CommaLocale() { std::setlocale(LC_ALL, old_.c_str()); }
    // A copy would restore the locale a second time, possibly after someone else had changed it.
    CommaLocale(const CommaLocale&) = delete;
    CommaLocale& operator=(const CommaLocale&) = delete;
    bool active() const { return active_; }

  private:
    std::string old_;
    bool active_ = false;
};

TEST(Numbers, SameTextUnderADecimalCommaLocale) {
    CommaLocale locale;
    // Without such a locale the checks below would prove nothing, so the test is skipped instead
    // of passing.
    if (!locale.active()) GTEST_SKIP() << "no locale with a decimal comma is installed";

    EXPECT_EQ(FloatToString(0.5f), "0.5");
    EXPECT_EQ(FloatToString(9.433981f), "9.433981");
    EXPECT_EQ(FloatToString(1e10f), "1e+10");
    EXPECT_EQ(FormatF0(1234567.5), "1234568");
    EXPECT_EQ(FormatF0(-2.5), "-3");
    EXPECT_EQ(RoundToInt(2.5f), 2);

    float f = 0.0f;
    EXPECT_TRUE(ParseFloat("0.5", f));
    EXPECT_EQ(f, 0.5f);
    // The comma is refused even though it is now the locale's own decimal point.
    EXPECT_FALSE(ParseFloat("0,5", f));
    std::int32_t i = 0;
    EXPECT_TRUE(ParseInt("1234567", i));
    EXPECT_EQ(i, 1234567);
    EXPECT_FALSE(ParseInt("1.234.567", i));
}

}  // namespace
