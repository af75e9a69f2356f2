/*
 * Measures text and breaks it into lines from a fixed table of character widths, so no font or
 * window is needed. CodePoints decodes the bytes, CharAdvance looks up each character's width in
 * ems, TextWidth adds these up and scales them by the font size, and BreakLines calls TextWidth on
 * each candidate line to decide where to wrap. The functions keep no state between calls, so they
 * can be called in any order. Malformed bytes and characters outside the table still get a width.
 */
#include "engine/text_metrics.h"

#include <algorithm>
#include <iterator>

namespace engine {

namespace {

// One row of kAdvances. Rows must stay in ascending codePoint order, because CharAdvance searches
// them by halving; a row out of place could make characters near it read as kUnknown.
struct Advance {
    std::uint32_t codePoint;
    std::uint16_t units;  // of kUnitsPerEm
};

// The advance widths of the UI's font (DejaVu Sans Bold) for the characters the game writes.
constexpr Advance kAdvances[] = {
    {0x20, 713}, {0x21, 934}, {0x22, 1067}, {0x23, 1716}, {0x24, 1425}, {0x25, 2052},
    {0x26, 1786}, {0x27, 627}, {0x28, 936}, {0x29, 936}, {0x2A, 1071}, {0x2B, 1716},
    {0x2C, 778}, {0x2D, 850}, {0x2E, 778}, {0x2F, 748}, {0x30, 1425}, {0x31, 1425},
    {0x32, 1425}, {0x33, 1425}, {0x34, 1425}, {0x35, 1425}, {0x36, 1425}, {0x37, 1425},
    {0x38, 1425}, {0x39, 1425}, {0x3A, 819}, {0x3B, 819}, {0x3C, 1716}, {0x3D, 1716},
    {0x3E, 1716}, {0x3F, 1188}, {0x40, 2048}, {0x41, 1585}, {0x42, 1561}, {0x43, 1503},
    {0x44, 1700}, {0x45, 1399}, {0x46, 1399}, {0x47, 1681}, {0x48, 1714}, {0x49, 762},
    {0x4A, 762}, {0x4B, 1587}, {0x4C, 1305}, {0x4D, 2038}, {0x4E, 1714}, {0x4F, 1741},
    {0x50, 1501}, {0x51, 1741}, {0x52, 1577}, {0x53, 1475}, {0x54, 1397}, {0x55, 1663},
    {0x56, 1585}, {0x57, 2259}, {0x58, 1579}, {0x59, 1483}, {0x5A, 1485}, {0x5B, 936},
    {0x5C, 748}, {0x5D, 936}, {0x5E, 1716}, {0x5F, 1024}, {0x60, 1024}, {0x61, 1382},
    {0x62, 1466}, {0x63, 1214}, {0x64, 1466}, {0x65, 1389}, {0x66, 891}, {0x67, 1466},
    {0x68, 1458}, {0x69, 702}, {0x6A, 702}, {0x6B, 1362}, {0x6C, 702}, {0x6D, 2134},
    {0x6E, 1458}, {0x6F, 1407}, {0x70, 1466}, {0x71, 1466}, {0x72, 1010}, {0x73, 1219},
    {0x74, 979}, {0x75, 1458}, {0x76, 1335}, {0x77, 1892}, {0x78, 1321}, {0x79, 1335},
    {0x7A, 1192}, {0x7B, 1458}, {0x7C, 748}, {0x7D, 1458}, {0x7E, 1716}, {0xA0, 713},
    {0xA1, 934}, {0xA2, 1425}, {0xA3, 1425}, {0xA4, 1303}, {0xA5, 1425}, {0xA6, 748},
    {0xA7, 1024}, {0xA8, 1024}, {0xA9, 2048}, {0xAA, 1155}, {0xAB, 1323}, {0xAC, 1716},
    {0xAD, 850}, {0xAE, 2048}, {0xAF, 1024}, {0xB0, 1024}, {0xB1, 1716}, {0xB2, 897},
    {0xB3, 897}, {0xB4, 1024}, {0xB5, 1507}, {0xB6, 1303}, {0xB7, 778}, {0xB8, 1024},
    {0xB9, 897}, {0xBA, 1155}, {0xBB, 1323}, {0xBC, 2120}, {0xBD, 2120}, {0xBE, 2120},
    {0xBF, 1188}, {0xC0, 1585}, {0xC1, 1585}, {0xC2, 1585}, {0xC3, 1585}, {0xC4, 1585},
    {0xC5, 1585}, {0xC6, 2222}, {0xC7, 1503}, {0xC8, 1399}, {0xC9, 1399}, {0xCA, 1399},
    {0xCB, 1399}, {0xCC, 762}, {0xCD, 762}, {0xCE, 762}, {0xCF, 762}, {0xD0, 1716},
    {0xD1, 1714}, {0xD2, 1741}, {0xD3, 1741}, {0xD4, 1741}, {0xD5, 1741}, {0xD6, 1741},
    {0xD7, 1716}, {0xD8, 1741}, {0xD9, 1663}, {0xDA, 1663}, {0xDB, 1663}, {0xDC, 1663},
    {0xDD, 1483}, {0xDE, 1511}, {0xDF, 1473}, {0xE0, 1382}, {0xE1, 1382}, {0xE2, 1382},
    {0xE3, 1382}, {0xE4, 1382}, {0xE5, 1382}, {0xE6, 2146}, {0xE7, 1214}, {0xE8, 1389},
    {0xE9, 1389}, {0xEA, 1389}, {0xEB, 1389}, {0xEC, 702}, {0xED, 702}, {0xEE, 702},
    {0xEF, 702}, {0xF0, 1407}, {0xF1, 1458}, {0xF2, 1407}, {0xF3, 1407}, {0xF4, 1407},
    {0xF5, 1407}, {0xF6, 1407}, {0xF7, 1716}, {0xF8, 1407}, {0xF9, 1458}, {0xFA, 1458},
    {0xFB, 1458}, {0xFC, 1458}, {0xFD, 1335}, {0xFE, 1466}, {0xFF, 1335}, {0x152, 2390},
    {0x153, 2241}, {0x2013, 1024}, {0x2014, 2048}, {0x2016, 1024}, {0x2018, 778}, {0x2019, 778},
    {0x201C, 1346}, {0x201D, 1346}, {0x2022, 1309}, {0x2026, 2048}, {0x2039, 844}, {0x203A, 844},
    {0x20AC, 1425}, {0x2190, 1716}, {0x2191, 1716}, {0x2192, 1716}, {0x2193, 1716}, {0x21BA, 1716},
    {0x21BB, 1716}, {0x25A0, 1935}, {0x25B2, 1575}, {0x25B6, 1575}, {0x25BC, 1575}, {0x25C0, 1575},
    {0x25CF, 1787}, {0x2605, 1836}, {0x2606, 1836}, {0x2630, 1836}, {0x2690, 1836}, {0x2691, 1836},
    {0x2699, 1836}, {0x26A0, 1836}, {0x2713, 1716}, {0x2715, 1716}, {0x2716, 1716},
};

constexpr std::uint16_t kUnknown = 1400;  // a character outside the table: a wide letter

}  // namespace

// 'A' (0x41) has 1585 units, so it gives 1585 / 2048, about 0.774 em.
float CharAdvance(std::uint32_t codePoint) {
    const auto* end = std::end(kAdvances);
    const auto* it = std::lower_bound(std::begin(kAdvances), end, codePoint,
                                      [](const Advance& a, std::uint32_t c) { return a.codePoint < c; });
    // lower_bound yields the first row not below codePoint, which may be a different character or
    // the end. For 0x7F it stops at 0xA0, so the equality test is what selects kUnknown.
    const std::uint16_t units = it != end && it->codePoint == codePoint ? it->units : kUnknown;
    return static_cast<float>(units) / kUnitsPerEm;
}

// Never fails: each byte that can't start or complete a sequence adds one '?', and decoding
// resumes at the next byte.
std::vector<std::uint32_t> CodePoints(std::string_view text) {
    std::vector<std::uint32_t> out;
    for (size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        // The lead byte's high bits tell how many continuation bytes follow. A continuation byte
        // in lead position, or 0xF8 and above, matches no pattern and gives -1.
        int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
        // The length test keeps the loop below from reading past the end. A text ending in E2 82
        // lacks its third byte, so both bytes become '?'.
        if (extra < 0 || i + static_cast<size_t>(extra) >= text.size()) {
            out.push_back('?');
            ++i;
            continue;
        }
        // The mask drops the length marker from the lead byte: 0x1F, 0x0F or 0x07 for 1, 2 or 3
        // extra bytes. For C3 A9, 3 is kept, then 3 * 64 + 0x29 gives 0xE9.
        std::uint32_t cp = extra == 0 ? c : c & (0x3F >> extra);
        bool ok = true;
        for (int k = 1; k <= extra; ++k) {
            const auto b = static_cast<unsigned char>(text[i + static_cast<size_t>(k)]);
            if ((b & 0xC0) != 0x80) ok = false;
            cp = (cp << 6) | (b & 0x3F);
        }
        if (!ok) {
            out.push_back('?');
            // Only the lead byte is skipped, so a good character after it survives: C3 41 reads as
            // '?' and then 'A'.
            ++i;
            continue;
        }
        out.push_back(cp);
        i += static_cast<size_t>(extra) + 1;
    }
    return out;
}

// Sums the advances without kerning. "AB" at 16 is (1585 + 1561) / 2048 * 16, about 24.6. A line
// break would count as an unknown character, so split the text first.
float TextWidth(std::string_view text, float px) {
    float em = 0;
    for (std::uint32_t cp : CodePoints(text)) em += CharAdvance(cp);
    return em * px;
}

// Greedy wrapping, one paragraph at a time. "A A" at size 16 measures about 30.3, so a width of 30
// gives two lines and a width of 31 gives one.
std::vector<std::string> BreakLines(std::string_view text, float px, float width) {
    std::vector<std::string> lines;
    size_t start = 0;
    // start may equal the size, so an empty text gives one empty line and "a\n" gives "a" and an
    // empty line.
    while (start <= text.size()) {
        size_t nl = text.find('\n', start);
        std::string_view para = text.substr(start, nl == std::string_view::npos ? std::string_view::npos : nl - start);
        // words go on the line while they fit; a word wider than the line stands alone
        std::string line;
        size_t i = 0;
        while (i <= para.size()) {
            size_t sp = para.find(' ', i);
            std::string_view word = para.substr(i, sp == std::string_view::npos ? std::string_view::npos : sp - i);
            std::string tried = line.empty() ? std::string(word) : line + " " + std::string(word);
            // An empty line takes the word without measuring it, which is how an overlong word
            // gets placed and why no empty line is pushed ahead of it.
            if (!line.empty() && TextWidth(tried, px) > width) {
                lines.push_back(line);
                line = std::string(word);
            } else {
                line = std::move(tried);
            }
            if (sp == std::string_view::npos) break;
            // Skips just one space, so a run of spaces yields empty words. Inside a line these
            // keep the extra spaces; at a line's start they vanish, as does the space where a line
            // is broken.
            i = sp + 1;
        }
        lines.push_back(line);
        if (nl == std::string_view::npos) break;
        start = nl + 1;
    }
    return lines;
}

}  // namespace engine
