/*
 * Splits command lines into words, checks numbers against limits and prepares text for error
 * messages. Head takes one word off and trims the rest, so a caller can loop on the remainder. The
 * ParseBounded overloads write their result only on success, while AllNumbers asks only about the
 * form of the words, through ReadsAsNumber.
 */
#include "app/command_args.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "engine/numbers.h"

namespace brontavel {

namespace {

constexpr size_t kQuoteLimit = 200;  // characters of a line an error quotes

// A word that reads as a number of any size or form, in range or not.
bool ReadsAsNumber(std::string_view w) {
    // from_chars accepts neither a leading '+' nor a "0x" prefix, so both are taken off first. The
    // later sign check then refuses a second sign, as in "+-5".
    if (!w.empty() && (w[0] == '+' || w[0] == '-')) w.remove_prefix(1);
    auto format = std::chars_format::general;
    if (w.size() > 2 && w[0] == '0' && (w[1] == 'x' || w[1] == 'X')) {
        w.remove_prefix(2);
        format = std::chars_format::hex;
    }
    if (w.empty() || w[0] == '+' || w[0] == '-') return false;
    double d;
    auto [end, ec] = std::from_chars(w.data(), w.data() + w.size(), d, format);
    // The whole word must be used up, so "5m" is no number, but one too large for a double, such
    // as "1e999", still is.
    return end == w.data() + w.size() &&
           (ec == std::errc() || ec == std::errc::result_out_of_range);
}

}  // namespace

std::string Trim(const std::string& s) {
    size_t b = s.find_first_not_of(" \t\r");
    if (b == std::string::npos) return "";
    size_t e = s.find_last_not_of(" \t\r");
    return s.substr(b, e - b + 1);
}

std::pair<std::string, std::string> Head(const std::string& line) {
    size_t sp = line.find_first_of(" \t");
    if (sp == std::string::npos) return {line, ""};
    return {line.substr(0, sp), Trim(line.substr(sp + 1))};
}

std::string Quote(std::string_view s) {
    bool cut = s.size() > kQuoteLimit;
    if (cut) {
        size_t n = kQuoteLimit;
        // UTF-8 continuation bytes have 10 as their top bits. If the cut would fall on one, it
        // moves back to the start of that character, which is then dropped whole.
        while (n > 0 && (static_cast<unsigned char>(s[n]) & 0xC0) == 0x80)
            --n;
        s = s.substr(0, n);
    }
    std::string out = "'";
    for (char c : s) {
        auto u = static_cast<unsigned char>(c);
        out += (u < 0x20 || u == 0x7f) ? '?' : c;
    }
    out += cut ? "'..." : "'";
    return out;
}

bool ParseBounded(std::string_view text, float lo, float hi, float& out) {
    float v;
    // The isfinite test is what stops NaN, since both range comparisons are false for it.
    if (!engine::ParseFloat(text, v) || !std::isfinite(v) || v < lo || v > hi) return false;
    out = v;
    return true;
}

bool ParseBounded(std::string_view text, long long lo, long long hi, long long& out) {
    if (text.empty() || text[0] == '+') return false;
    long long v = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc() || end != text.data() + text.size() || v < lo || v > hi) return false;
    out = v;
    return true;
}

bool AllNumbers(std::string_view line) {
    bool any = false;
    while (true) {
        const size_t b = line.find_first_not_of(" \t");
        if (b == std::string_view::npos) return any;
        line.remove_prefix(b);
        const size_t e = std::min(line.find_first_of(" \t"), line.size());
        if (!ReadsAsNumber(line.substr(0, e))) return false;
        any = true;
        line.remove_prefix(e);
    }
}

}  // namespace brontavel
