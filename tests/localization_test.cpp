// Localization: the CSV reader, the language tables and the manager with localized texts.
#include "shell/localization.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cstdint>
#include <limits>
#include <random>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "engine/device.h"
#include "engine/resources.h"
#include "engine/runtime.h"
#include "engine/ui.h"

namespace {

using brontavel::CSVObject;
using brontavel::CSVReader;
using brontavel::CSVRow;
using brontavel::CSVValue;
using brontavel::Language;
using brontavel::LocalizationData;
using brontavel::LocalizationManager;
using brontavel::LocalizedTextComponent;

// The step is a power of two, so a float holds it exactly and repeated ticks add no rounding
// error.
constexpr float kDt = 1.0f / 64;
// The code follows the colon directly, without a space, so the tests that compare a whole log line
// build it as this prefix plus the code.
const char* const kLookupError = "There is localization error. CODE :";

// "CODE='k' N=i42 F=f1.5" per row, rows joined by "; ".
std::string Dump(const CSVObject& csv) {
    std::string out;
    // A row iterates its columns sorted by name, not in header order, so expected strings must be
    // sorted too: the header CODE,A,B,C,D dumps as A, B, C, CODE, D.
    for (const CSVRow& row : csv.dict) {
        if (!out.empty()) out += "; ";
        bool first = true;
        for (const auto& [column, value] : row) {
            if (!first) out += ' ';
            first = false;
            out += column + "=";
            // ToText alone shows the text 42 and the number 42 alike, so the quotes and the i and
            // f marks are what make a wrong type fail a test.
            if (const auto* s = std::get_if<std::string>(&value))
                out += "'" + *s + "'";
            else if (std::holds_alternative<std::int32_t>(value))
                out += "i" + brontavel::ToText(value);
            else
                out += "f" + brontavel::ToText(value);
        }
    }
    return out;
}

// Copies the pieces into owned strings so they compare with string lists and print on failure. The
// text behind the views must still be alive at the call.
std::vector<std::string> Strings(const std::vector<std::string_view>& views) {
    return {views.begin(), views.end()};
}

// What a regex split gives: the pieces between successive matches, trailing empty one kept.
std::vector<std::string> RegexSplit(const std::string& s, const std::regex& re) {
    // With no match the whole input comes back as one piece, so the result is never empty; an
    // empty input gives one empty string.
    std::vector<std::string> out;
    size_t last = 0;
    for (auto it = std::sregex_iterator(s.begin(), s.end(), re); it != std::sregex_iterator();
         ++it) {
        // position() counts from the start of s for later matches too, so it can be set against
        // last directly.
        auto pos = static_cast<size_t>(it->position());
        out.push_back(s.substr(last, pos - last));
        last = pos + static_cast<size_t>(it->length());
    }
    // When the last match ends the string, last equals s.size(); substr accepts that and returns
    // an empty piece. "a," split at commas thus gives "a" and "".
    out.push_back(s.substr(last));
    return out;
}

// ---- reading tables

struct ReadCase {
    const char* what;
    const char* csv;
    // The expected table in the format Dump writes; an empty string means no rows.
    const char* rows;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// ReadCase. Without it a failing case would be printed as the raw bytes of the struct.
void PrintTo(const ReadCase& c, std::ostream* os) {
    *os << c.what;
}

class CSVRead : public ::testing::TestWithParam<ReadCase> {};

TEST_P(CSVRead, GivesTheRows) {
    // The whole table is compared as one string, so a surplus row or column fails as surely as a
    // wrong value.
    EXPECT_EQ(Dump(CSVReader::Read(GetParam().csv)), GetParam().rows) << GetParam().what;
}

// Lines are split before quotes count, so a quoted cell can't span lines. Within a line a comma
// separates only if an even number of quotes follows it: in k,"a,b the first comma has one quote
// after it and stays, the second has none and splits, giving k,"a and b. A row is skipped when its
// first cell is empty as written, so ,orphan goes, while a first cell of two quotes is kept and
// becomes an empty code after trimming.
INSTANTIATE_TEST_SUITE_P(
    Cases, CSVRead,
    ::testing::Values(
        ReadCase{"empty", "", ""}, ReadCase{"header only", "CODE,CONTENT", ""},
        ReadCase{"header and newline", "CODE,CONTENT\n", ""},
        ReadCase{"quoted comma", "CODE,CONTENT\nk,\"a, b\"", "CODE='k' CONTENT='a, b'"},
        ReadCase{"every outer quote goes, inner ones stay", "CODE,CONTENT\nk,\"say \"\"hi\"\"\"",
                 "CODE='k' CONTENT='say \"\"hi'"},
        ReadCase{"backslashes removed", "CODE,CONTENT\nk\\1,a\\\\b\\", "CODE='k1' CONTENT='ab'"},
        ReadCase{"numbers typed", "CODE,A,B,C,D\nk,0042,1.50,\"1,5\",\"7\"",
                 "A=i42 B=f1.5 C='1,5' CODE='k' D=i7"},
        ReadCase{"cells past the header dropped", "CODE,CONTENT\nk,v,extra,more",
                 "CODE='k' CONTENT='v'"},
        ReadCase{"short line leaves columns out", "CODE,CONTENT,NOTE\nk,v\nj",
                 "CODE='k' CONTENT='v'; CODE='j'"},
        ReadCase{"blank lines and empty first cells skipped", "CODE,CONTENT\n\nk,v\n,orphan\n\n",
                 "CODE='k' CONTENT='v'"},
        ReadCase{"two quotes are a kept, empty code", "CODE,CONTENT\n\"\",v",
                 "CODE='' CONTENT='v'"},
        ReadCase{"same column twice: the later value", "CODE,X,X\nk,1,2", "CODE='k' X=i2"},
        ReadCase{"header cells as written", "\"CODE\", CONTENT\nk,v", " CONTENT='v' \"CODE\"='k'"},
        ReadCase{"CR LF", "CODE,CONTENT\r\na,1\r\nb,2", "CODE='a' CONTENT=i1; CODE='b' CONTENT=i2"},
        ReadCase{"LF CR", "CODE,CONTENT\n\ra,1\n\rb,2", "CODE='a' CONTENT=i1; CODE='b' CONTENT=i2"},
        ReadCase{"CR alone", "CODE,CONTENT\ra,1\rb,2", "CODE='a' CONTENT=i1; CODE='b' CONTENT=i2"},
        ReadCase{"CR LF CR and LF LF CR", "CODE,CONTENT\r\n\ra,1\n\n\rb,2",
                 "CODE='a' CONTENT=i1; CODE='b' CONTENT=i2"},
        ReadCase{"a quoted cell ends at the line end", "CODE,CONTENT\nk,\"a\nb,c",
                 "CODE='k,\"a'; CODE='b' CONTENT='c'"},
        ReadCase{"an odd quote glues the cells before it", "CODE,CONTENT\nk,\"a,b",
                 "CODE='k,\"a' CONTENT='b'"}));

struct CellCase {
    const char* cell;
    // Equality of the variant compares the held type as well as the value, so an int 42 expected
    // here doesn't match a float 42 or the text 42.
    CSVValue value;
};

TEST(CSVCell, TrimsQuotesDropsBackslashesAndTypes) {
    using S = std::string;
    // The order is: trim outer quotes, drop backslashes, then try an int, then a float, else keep
    // text. In \"x\" the leading quote is shielded by a backslash and stays, the last one is
    // trimmed, and dropping the backslashes leaves "x. 2147483648 is one past the int32 range and
    // turns into a float, while 1e39 is past the float range and stays text. Spaces around a
    // number are ignored, but a cell of spaces alone keeps them.
    const CellCase cases[] = {
        {"abc", S("abc")},
        {"0042", 42},
        {"1.50", 1.5f},
        {"\"\"x\"\"", S("x")},
        {"\"a\"b\"", S("a\"b")},
        {"a\\b\\\\c", S("abc")},
        {"\\\"x\\\"", S("\"x")},  // quotes are trimmed before backslashes go
        {"\"\\\"", S("")},
        {"\"0042\"", 42},
        {" 7 ", 7},
        {"+5", 5},
        {"-12", -12},
        {"-0", 0},
        {"2147483647", std::numeric_limits<std::int32_t>::max()},
        {"-2147483648", std::numeric_limits<std::int32_t>::min()},
        {"2147483648", 2147483648.0f},
        {"1e3", 1000.0f},
        {".5", 0.5f},
        {"5.", 5.0f},
        {"-2.25E-1", -0.225f},
        {"1,5", S("1,5")},
        {"NaN", S("NaN")},
        {"Infinity", S("Infinity")},
        {"-Infinity", S("-Infinity")},
        {"inf", S("inf")},
        {"1e39", S("1e39")},
        {"0x10", S("0x10")},
        {"- 5", S("- 5")},
        {"12a", S("12a")},
        {"1e", S("1e")},
        {".", S(".")},
        {"", S("")},
        {"   ", S("   ")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CSVReader::ParseCell(c.cell), c.value) << c.cell;
}

// A number is written from its value, so the way the cell was spelled is lost: 1.50 shows as 1.5.
// Text that looks like a number keeps its zeros only if it is held as a string.
TEST(CSVCell, TextFormOfNumbers) {
    EXPECT_EQ(brontavel::ToText(CSVValue(42)), "42");
    EXPECT_EQ(brontavel::ToText(CSVValue(-7)), "-7");
    EXPECT_EQ(brontavel::ToText(CSVValue(1.5f)), "1.5");
    EXPECT_EQ(brontavel::ToText(CSVValue(1000.0f)), "1000");
    EXPECT_EQ(brontavel::ToText(CSVValue(std::string("0042"))), "0042");
}

TEST(CSVSplit, EdgesOfTheRules) {
    using V = std::vector<std::string>;
    // Even an empty line yields one cell, so callers may take front() or index 0 without checking
    // the size.
    EXPECT_EQ(Strings(CSVReader::SplitCells("")), V{""});
    EXPECT_EQ(Strings(CSVReader::SplitCells("a,")), (V{"a", ""}));
    // The splitter leaves the quotes on the cell; trimming them is the work of ParseCell.
    EXPECT_EQ(Strings(CSVReader::SplitCells(",\"x,y\",z")), (V{"", "\"x,y\"", "z"}));
    EXPECT_EQ(Strings(CSVReader::SplitCells("a,\"b")), (V{"a,\"b"}));
    EXPECT_EQ(Strings(CSVReader::SplitLines("")), V{""});
    // CR LF is taken as one break and the CR after it as another, which leaves a blank line
    // between them.
    EXPECT_EQ(Strings(CSVReader::SplitLines("a\r\n\rb")), (V{"a", "", "b"}));
    // Pairs are taken greedily from the left: LF CR is the first break and the last LF the second,
    // so there are three empty lines.
    EXPECT_EQ(Strings(CSVReader::SplitLines("\n\r\n")), (V{"", "", ""}));
    // Two CRs don't pair up, so the first is a break by itself and the second joins the LF.
    EXPECT_EQ(Strings(CSVReader::SplitLines("\r\r\n")), (V{"", "", ""}));
}

// The reader's own regex constants are the reference here: its split functions must give the same
// pieces as a plain regex split. Inputs stay at 40 characters or less; long ones are left to the
// CSVLong tests.
TEST(CSVSplit, SameAsTheRegexOnShortStrings) {
    const std::regex cells(std::string(CSVReader::SPLIT_RE));
    const std::regex lines(std::string(CSVReader::LINE_SPLIT_RE));
    // Only characters that matter to either splitter, plus one ordinary letter, so short strings
    // hit many combinations of quotes and line breaks.
    const char alphabet[] = {'a', ',', '"', '\\', '\r', '\n'};
    // The fixed seed makes a failure repeatable with the same standard library. The standard
    // doesn't fix how the distributions map the generator's output, so another library may test
    // other strings.
    std::mt19937 gen(20240611);
    std::uniform_int_distribution<int> length(0, 40);
    // The array is a list of characters without a terminator, so sizeof minus one is the last
    // valid index, and both ends of the range can be drawn.
    std::uniform_int_distribution<int> pick(0, sizeof alphabet - 1);
    for (int n = 0; n < 3000; ++n) {
        std::string s;
        for (int i = length(gen); i > 0; --i)
            s += alphabet[pick(gen)];
        // ASSERT stops at the first difference instead of reporting thousands, and PrintToString
        // escapes CR and LF so that the failing input can be read.
        ASSERT_EQ(Strings(CSVReader::SplitCells(s)), RegexSplit(s, cells))
            << testing::PrintToString(s);
        ASSERT_EQ(Strings(CSVReader::SplitLines(s)), RegexSplit(s, lines))
            << testing::PrintToString(s);
    }
}

// Deterministic noise, cheap enough for megabytes in a sanitized build.
class Noise {
  public:
    // The seed must not be zero: shifts and xors turn a zero state into zero again, and the text
    // would be one repeated character.
    explicit Noise(std::uint32_t seed) : state_(seed) {}
    // The state runs on between calls, so two calls on one object give different text. The
    // alphabet must not be empty, since its size is the divisor of the remainder below.
    std::string Text(size_t size, std::string_view alphabet) {
        std::string out(size, ' ');
        char* p = out.data();
        for (size_t i = 0; i < size; ++i) {
            state_ ^= state_ << 13;
            state_ ^= state_ >> 17;
            state_ ^= state_ << 5;
            p[i] = alphabet[state_ % alphabet.size()];
        }
        return out;
    }

  private:
    std::uint32_t state_;
};

TEST(CSVLong, MegabyteLineWithOneQuote) {
    // The only quote sits after the first comma, so just that comma keeps its cells together.
    const size_t pairs = 500000;
    // Odd positions from 3 on become 'a', so after k," come 500000 pairs of "a,". The comma at
    // index 1 has one quote after it and stays; the other 500000 split, which makes 500001 cells,
    // the last of them empty. Looking ahead for quotes anew at each comma would make such a line
    // quadratic in time.
    std::string line = "k,\"" + std::string(2 * pairs, ',');
    for (size_t i = 3; i < line.size(); i += 2)
        line[i] = 'a';
    auto cells = CSVReader::SplitCells(line);
    ASSERT_EQ(cells.size(), pairs + 1);
    EXPECT_EQ(cells.front(), "k,\"a");
    EXPECT_EQ(cells.back(), "");
    // The header has two columns, so the remaining 499999 cells are dropped.
    EXPECT_EQ(Dump(CSVReader::Read("CODE,CONTENT\n" + line)), "CODE='k,\"a' CONTENT='a'");
}

TEST(CSVLong, RandomMegabyteLinesSplitBackIntoThemselves) {
    Noise noise(7);
    for (int n = 0; n < 2; ++n) {
        // The alphabet has no CR or LF, so the text is one line however long it is, and can serve
        // below as a row or as a header.
        const std::string big = noise.Text(1 << 20, "a,\"\\ 1.");
        auto cells = CSVReader::SplitCells(big);
        // Splitting may remove nothing but the separating commas, so putting them back between the
        // cells must restore the input byte for byte.
        std::string joined(cells.front());
        for (size_t i = 1; i < cells.size(); ++i)
            joined.append(",").append(cells[i]);
        EXPECT_EQ(joined, big);

        auto csv = CSVReader::Read("CODE,CONTENT,NOTE\n" + big + "\r\n" + big);
        for (const auto& row : csv.dict)
            EXPECT_LE(row.size(), 3u);
        csv = CSVReader::Read(big + "\nk,v");  // a megabyte of header
        // The data line k,v has two cells, so the row can't hold more than two columns, however
        // many the header names.
        for (const auto& row : csv.dict)
            EXPECT_LE(row.size(), 2u);
    }
}

TEST(CSVLong, HundredThousandLines) {
    // Blank lines and empty first cells among them, LF and CR LF mixed.
    Noise noise(11);
    // One letter per line picks its break: n for LF, r for CR LF.
    const std::string breaks = noise.Text(100000, "nr");
    std::string many = "CODE,CONTENT";
    int rows = 0;
    char code[16];
    for (int i = 0; i < 100000; ++i) {
        many += breaks[static_cast<size_t>(i)] == 'n' ? "\n" : "\r\n";
        // The break is already written, so skipping here leaves a blank line, for example at i = 3
        // and 13.
        if (i % 10 == 3) continue;
        // These lines have text but an empty first cell, so the reader drops them and they must
        // not count as rows.
        if (i % 7 == 5) {
            many += ",orphan";
            continue;
        }
        // to_chars writes no terminating zero, so the returned end pointer bounds the digits that
        // are appended.
        auto end = std::to_chars(code, code + sizeof code, i).ptr;
        many.append("c").append(code, end).append(",v");
        ++rows;
    }
    CSVObject table = CSVReader::Read(many);
    EXPECT_EQ(table.dict.size(), static_cast<size_t>(rows));
    // 99999 leaves 9 modulo 10 and 4 modulo 7, so the last line is neither blank nor an orphan and
    // its code must be found.
    const CSVRow* last = table.GetDataByCode("c99999");
    ASSERT_NE(last, nullptr);
    // Comparing addresses shows that the lookup returns the row inside the table, not a copy, and
    // that rows keep the order of the file. The pointer is good only while the table lives
    // unchanged.
    EXPECT_EQ(&table.dict.back(), last);
}

// ---- looking codes up

TEST(CSVLookup, FirstTextCodeWinsNumbersNeverMatch) {
    // CODE is the second column here, and the line with just x gives a row without a CODE, which
    // the lookup has to step over. The codes 123 and 0042 are typed as ints when read, so no text
    // finds them.
    CSVObject csv = CSVReader::Read(
        "ID,CODE,CONTENT\nx\n1,dup,first\n2,dup,second\n3,123,digits\n4,0042,padded\n5,\"\",empty");
    const CSVRow* dup = csv.GetDataByCode("dup");
    ASSERT_NE(dup, nullptr);
    EXPECT_EQ(dup->at("CONTENT"), CSVValue(std::string("first")));
    EXPECT_EQ(csv.GetDataByCode("123"), nullptr);
    EXPECT_EQ(csv.GetDataByCode("0042"), nullptr);
    EXPECT_EQ(csv.GetDataByCode("42"), nullptr);
    EXPECT_EQ(csv.GetDataByCode("Dup"), nullptr);
    ASSERT_NE(csv.GetDataByCode(""), nullptr);
    EXPECT_EQ(csv.GetDataByCode("")->at("ID"), CSVValue(5));
}

TEST(CSVLookup, ValueByCodeGivesTextFormOrLogsAndFallsBack) {
    engine::Runtime rt;
    // The table is read when LocalizationData is constructed, so it has to be registered first.
    rt.Get<engine::Resources>().Register<engine::TextAsset>(
        "Localization/English/translation",
        std::make_shared<const engine::TextAsset>(engine::TextAsset{
            "translation", "CODE,CONTENT,SPEED\nname,Hello,1.50\nlaps,0042\n123,digits\n"}));
    LocalizationData data(rt, Language::English);
    EXPECT_EQ(data.GetValueByCode("name", "?", "CONTENT"), "Hello");
    EXPECT_EQ(data.GetValueByCode("name", "?", "SPEED"), "1.5");
    EXPECT_EQ(data.GetValueByCode("laps", "?", "CONTENT"), "42");
    // This has to come before the failing lookups, whose log lines would make the check fail.
    EXPECT_FALSE(rt.log().Contains(kLookupError));

    // The row laps exists but ends before SPEED; a missing column is treated like a missing code,
    // with the fallback returned and the code logged.
    EXPECT_EQ(data.GetValueByCode("laps", "no speed", "SPEED"), "no speed");
    EXPECT_EQ(rt.log().lines().back(), std::string(kLookupError) + "laps");
    EXPECT_EQ(data.GetValueByCode("123", "fallback", "CONTENT"), "fallback");
    EXPECT_EQ(rt.log().lines().back(), std::string(kLookupError) + "123");
}

TEST(CSVLookup, MissingTableIsEmptyAndLogged) {
    engine::RuntimeOptions options;
    // The default options find the game's own Italian table, so the asset folder must point
    // nowhere for the table to be missing.
    options.assetDir = "no-such-asset-folder";
    engine::Runtime rt(std::move(options));
    LocalizationData data(rt, Language::Italian);
    EXPECT_TRUE(data.csv.dict.empty());
    EXPECT_TRUE(rt.log().Contains("Localization/Italian/translation"));
    EXPECT_EQ(data.GetValueByCode("play", "Play", "CONTENT"), "Play");
}

// ---- the manager in a scene

struct Words {
    Language language;
    const char* hello;
    const char* bye;
};
// The index in this array is the number a language has in the store and in SelectSettings: German
// 0, English 1, Spanish 2, French 3, Italian 4, Portuguese 5. Reordering it would break the
// expected texts.
const Words kWords[] = {
    {Language::German, "Hallo", "Tschüss"},     {Language::English, "Hello", "Bye"},
    {Language::Spanish, "Hola", "Adiós"},       {Language::French, "Bonjour", "Salut"},
    {Language::Italian, "Ciao", "Arrivederci"}, {Language::Portuguese, "Olá", "Tchau"}};

// The position isn't checked and must be from 0 to 5.
const char* Hello(int position) {
    return kWords[position].hello;
}

// A "Menu" scene with the manager and four localized texts, over tiny tables per language.
class Menu {
  public:
    // The default locale nl has no table and so ends up as German, position 0. The constructor
    // only registers things, which leaves a test free to fill the store or replace a table before
    // Open.
    explicit Menu(std::string_view locale = "nl") {
        rt.Get<engine::Device>().SetLocale(locale, "");
        // Only the hello row has a SHORT cell, and no table has the code nothere that the Missing
        // text asks for.
        for (const Words& w : kWords)
            rt.Get<engine::Resources>().Register<engine::TextAsset>(
                brontavel::TablePath(w.language),
                std::make_shared<const engine::TextAsset>(engine::TextAsset{
                    "translation", std::string("CODE,CONTENT,SHORT\nhello,") + w.hello + "," +
                                       w.hello + "!\nbye," + w.bye + "\n"}));
        // The function runs at each load of the scene, so opening the menu twice creates a second
        // manager copy.
        rt.RegisterScene("Menu", [](engine::Scene& s) {
            auto& manager = s.Create("Localization").AddComponent<LocalizationManager>();
            manager.languages.assign(brontavel::kAllLanguages.begin(),
                                     brontavel::kAllLanguages.end());
            AddText(s, "Title", "hello", "CONTENT");
            AddText(s, "Farewell", "bye", "CONTENT");
            AddText(s, "Badge", "hello", "SHORT");
            AddText(s, "Missing", "nothere", "CONTENT");
        });
    }
    // The stored settings and tables a test wants at the start must be in place before this call;
    // afterwards the texts are localized.
    void Open() {
        rt.LoadScene("Menu");
        rt.Tick(kDt);
    }
    // A missing object gives a marker that fails the comparison instead of a null access. An
    // object that is found must have a Text.
    std::string Shown(const char* name) {
        engine::GameObject* o = rt.Find(name);
        return o ? o->GetComponent<engine::Text>()->text : "(gone)";
    }
    // Valid only once Open has created the manager, as the instance is dereferenced unchecked.
    LocalizationManager& manager() { return *LocalizationManager::Instance(rt).get(); }
    // Counts every object that carries a manager, which Instance can't tell, since it returns a
    // single one.
    int ManagerObjects() {
        int n = 0;
        rt.ForEachObject(
            [&](engine::GameObject& o) { n += o.GetComponent<LocalizationManager>() != nullptr; });
        return n;
    }

    engine::Runtime rt;

  private:
    static void AddText(engine::Scene& s, const char* name, const char* code, const char* column) {
        auto& obj = s.Create(name);
        // The text differs per object, so a check can tell a text left as built from a translated
        // one.
        obj.AddComponent<engine::Text>().text = std::string(name) + " as built";
        auto& loc = obj.AddComponent<LocalizedTextComponent>();
        loc.localizedCode = code;
        loc.localizedColumnName = column;
    }
};

TEST(LocalizationStart, FreshInstallTakesTheDeviceLanguageAndStoresIt) {
    const struct {
        const char* locale;
        int position;
    } cases[] = {{"nl", 0}, {"de", 0}, {"en", 1}, {"es", 2}, {"fr", 3}, {"it", 4}, {"pt", 5}};
    for (const auto& c : cases) {
        Menu menu(c.locale);
        menu.Open();
        // Peek returns an optional, which tells a key that was never stored from a stored 0, the
        // position of German.
        auto stored = menu.rt.store().Peek("intLanguage");
        ASSERT_TRUE(stored.has_value()) << c.locale;
        EXPECT_EQ(stored->type, engine::ValueType::Int);
        EXPECT_EQ(stored->i, c.position) << c.locale;
        EXPECT_EQ(menu.Shown("Title"), Hello(c.position)) << c.locale;
        EXPECT_EQ(menu.Shown("Badge"), std::string(Hello(c.position)) + "!") << c.locale;
        EXPECT_EQ(menu.Shown("Farewell"), kWords[c.position].bye) << c.locale;
        EXPECT_EQ(menu.Shown("Missing"), "Missing as built") << c.locale;
        EXPECT_TRUE(menu.rt.log().Contains(std::string(kLookupError) + "nothere"));
    }
}

TEST(LocalizationStart, StoredChoiceWinsOverTheDevice) {
    for (const char* locale : {"de", "en", "nl"}) {
        Menu menu(locale);
        // With initialVol stored the start no longer counts as a first run, so the device language
        // has no say.
        menu.rt.store().SetInt("initialVol", 1);
        menu.rt.store().SetInt("intLanguage", 3);
        menu.Open();
        EXPECT_EQ(menu.Shown("Title"), "Bonjour") << locale;
        EXPECT_EQ(menu.manager().currentLanguage, Language::French);
        EXPECT_EQ(menu.rt.store().GetInt("intLanguage"), 3);
    }
    // First run on a device language we don't have: the stored choice stays.
    Menu menu("nl");
    // initialVol is left unset on purpose, which makes this a first run with a choice already
    // stored.
    menu.rt.store().SetInt("intLanguage", 3);
    menu.Open();
    EXPECT_EQ(menu.Shown("Title"), "Bonjour");
    EXPECT_EQ(menu.rt.store().GetInt("intLanguage"), 3);
}

TEST(LocalizationStart, StoredChoiceOutOfRangeShowsGermanAndStaysStored) {
    // 6 is the first position past Portuguese and -1 the last one below German, so both edges of
    // the range 0 to 5 are covered. The device language fr would show if it were used as the
    // fallback.
    for (int stored : {9, 6, -1}) {
        Menu menu("fr");
        menu.rt.store().SetInt("initialVol", 1);
        menu.rt.store().SetInt("intLanguage", stored);
        menu.Open();
        EXPECT_EQ(menu.Shown("Title"), "Hallo") << stored;
        EXPECT_EQ(menu.manager().currentLanguage, Language::German);
        EXPECT_EQ(menu.rt.store().GetInt("intLanguage"), stored);
    }
}

TEST(LocalizationSwitch, SelectSettingsUpdatesEveryTextAndNeverWritesTheStore) {
    Menu menu("nl");
    menu.Open();
    auto& manager = menu.manager();
    int raised = 0;
    // Counts the change events, so that a refused setting can be told from one that merely shows
    // the same texts.
    manager.AddFunctionToChangeEvent([&] { ++raised; });

    manager.SelectSettings(4);
    EXPECT_EQ(raised, 1);
    EXPECT_EQ(manager.intLanguage, 4);
    EXPECT_EQ(menu.Shown("Title"), "Ciao");
    EXPECT_EQ(menu.Shown("Farewell"), "Arrivederci");
    EXPECT_EQ(menu.Shown("Badge"), "Ciao!");
    EXPECT_EQ(menu.Shown("Missing"), "Missing as built");

    // 7 is past the last language: intLanguage takes the value, but no event is raised and the
    // texts stay Italian.
    manager.SelectSettings(7);
    EXPECT_EQ(raised, 1);
    EXPECT_EQ(manager.intLanguage, 7);
    EXPECT_EQ(menu.Shown("Title"), "Ciao");

    manager.SelectSettings(5);
    EXPECT_EQ(menu.Shown("Title"), "Olá");
    // The 0 was stored by the first start on nl; none of the three selections has replaced it.
    EXPECT_EQ(menu.rt.store().GetInt("intLanguage"), 0);

    // Every button shows the language of the setting, whatever its name.
    manager.intLanguage = 1;
    manager.Francais();
    EXPECT_EQ(menu.Shown("Title"), "Hello");
}

// A table that lacks a code gives that text its text as built, not what the language shown
// before left on it.
TEST(LocalizationSwitch, ACodeTheCurrentTableLacksShowsTheTextAsBuilt) {
    const struct {
        const char* name;
        const char* english;  // the English table
        const char* title;    // Title and Farewell in English
        const char* farewell;
    } cases[] = {
        {"no rows", "CODE,CONTENT\n", "Title as built", "Farewell as built"},
        {"empty", "", "Title as built", "Farewell as built"},
        {"no CODE column", "KEY,CONTENT\nhello,Hello\n", "Title as built", "Farewell as built"},
        {"one code missing", "CODE,CONTENT\nhello,Hello\n", "Hello", "Farewell as built"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Menu menu("nl");
        // This registration takes the place of the English table from the Menu constructor, and
        // must come before Open, which starts in English here.
        menu.rt.Get<engine::Resources>().Register<engine::TextAsset>(
            brontavel::TablePath(Language::English),
            std::make_shared<const engine::TextAsset>(engine::TextAsset{"translation", c.english}));
        menu.rt.store().SetInt("initialVol", 1);
        menu.rt.store().SetInt("intLanguage", 1);
        menu.Open();
        EXPECT_EQ(menu.Shown("Title"), c.title);
        EXPECT_EQ(menu.Shown("Farewell"), c.farewell);

        auto& manager = menu.manager();
        // Each round passes through French, which has both codes, so a text left over from it
        // would show on the way back. The second round checks that the text as built survives
        // being restored once.
        for (int round = 0; round < 2; ++round) {
            manager.SelectSettings(3);
            EXPECT_EQ(menu.Shown("Title"), "Bonjour");
            EXPECT_EQ(menu.Shown("Farewell"), "Salut");
            manager.SelectSettings(1);
            EXPECT_EQ(menu.Shown("Title"), c.title) << round;
            EXPECT_EQ(menu.Shown("Farewell"), c.farewell) << round;
            EXPECT_EQ(menu.Shown("Missing"), "Missing as built");
        }
        // The cycling button takes the same way.
        manager.languageIndex = 3;
        manager.SwitchCurrentLocalizationData();  // Italian
        manager.SwitchCurrentLocalizationData();  // Portuguese
        manager.SwitchCurrentLocalizationData();  // German
        manager.SwitchCurrentLocalizationData();  // English
        EXPECT_EQ(menu.Shown("Farewell"), c.farewell);
    }
}

TEST(LocalizationSwitch, SwitchCyclesThroughTheListOnly) {
    Menu menu("nl");
    menu.Open();
    auto& manager = menu.manager();
    std::vector<std::string> shown;
    // Seven steps over six languages go once around and one further, so both the wrap to German
    // and the step after it are seen.
    for (int i = 0; i < 7; ++i) {
        manager.SwitchCurrentLocalizationData();
        shown.push_back(menu.Shown("Title"));
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"Hello", "Hola", "Bonjour", "Ciao", "Olá", "Hallo",
                                               "Hello"}));
    // The cycling moves languageIndex alone: 7 modulo 6 is 1, while intLanguage keeps the 0 from
    // the start.
    EXPECT_EQ(manager.intLanguage, 0);
    EXPECT_EQ(manager.languageIndex, 1);
}

TEST(LocalizationSwitch, DestroyedTextsGetNoMoreUpdates) {
    Menu menu("nl");
    menu.Open();
    auto& manager = menu.manager();
    const size_t listening = manager.onLanguageChanged.listenerCount();
    ASSERT_EQ(listening, 4u);

    // Only the localizer goes: its Text stays and keeps what it shows, even before the frame ends.
    engine::GameObject* title = menu.rt.Find("Title");
    menu.rt.Destroy(title->GetComponent<LocalizedTextComponent>());
    manager.SelectSettings(1);
    EXPECT_EQ(menu.Shown("Title"), "Hallo");
    EXPECT_EQ(menu.Shown("Farewell"), "Bye");
    menu.rt.Tick(kDt);
    // The updates stop at once, but the listener count is checked after a tick has completed the
    // destruction.
    EXPECT_EQ(manager.onLanguageChanged.listenerCount(), listening - 1);

    menu.rt.Destroy(menu.rt.Find("Farewell"));
    menu.rt.Tick(kDt);
    EXPECT_EQ(manager.onLanguageChanged.listenerCount(), listening - 2);
    // Badge still follows the switch, so removing the other listeners hasn't disturbed the
    // remaining ones.
    manager.SelectSettings(2);
    EXPECT_EQ(menu.Shown("Title"), "Hallo");
    EXPECT_EQ(menu.Shown("Badge"), "Hola!");
}

TEST(LocalizationSwitch, SecondCopyDestroysItselfAndTheFirstKeepsItsState) {
    Menu menu("fr");
    menu.Open();
    LocalizationManager* first = &menu.manager();
    // The first start stored French, 3, and this selection isn't stored. If the reload read the
    // store again, the menu would return to French instead of staying Spanish.
    first->SelectSettings(2);

    menu.Open();  // the scene again: its texts and a new manager copy
    EXPECT_EQ(LocalizationManager::Instance(menu.rt).get(), first);
    EXPECT_EQ(menu.ManagerObjects(), 1);
    EXPECT_EQ(first->currentLanguage, Language::Spanish);
    EXPECT_EQ(first->intLanguage, 2);
    EXPECT_EQ(menu.Shown("Title"), "Hola");
    EXPECT_EQ(first->onLanguageChanged.listenerCount(), 4u);  // the old scene's texts are gone
    // The texts of the reloaded scene must listen to the surviving manager, not to the copy that
    // destroyed itself.
    first->SelectSettings(0);
    EXPECT_EQ(menu.Shown("Farewell"), "Tschüss");
}

TEST(LocalizationSwitch, TextWithoutManagerKeepsItsText) {
    engine::Runtime rt;
    rt.RegisterScene("Bare", [](engine::Scene& s) {
        auto& obj = s.Create("Title");
        obj.AddComponent<engine::Text>().text = "as built";
        obj.AddComponent<LocalizedTextComponent>().localizedCode = "play";
    });
    rt.LoadScene("Bare");
    rt.Tick(kDt);
    EXPECT_EQ(rt.Find("Title")->GetComponent<engine::Text>()->text, "as built");
    // Destroying the text covers the teardown too, when there is no manager whose event it could
    // leave.
    rt.Destroy(rt.Find("Title"));
    rt.Tick(kDt);
}

// ---- the game's own tables

TEST(LocalizationTables, EveryLanguageHasEveryCode) {
    // The codes every table must have at least. Others are allowed, as long as all the languages
    // have them, which the comparison with firstCodes checks.
    const std::set<std::string> required = {
        "loading",  "objetivosSTO3", "blockRecompensas", "conduce", "encuentra50", "garage", "play",
        "settings", "coins",         "accept",           "privacy", "privacyText", "back"};
    engine::Runtime rt;
    std::set<std::string> firstCodes;
    for (Language language : brontavel::kAllLanguages) {
        const std::string path = brontavel::TablePath(language);
        auto asset = rt.Get<engine::Resources>().LoadText(path);
        ASSERT_NE(asset, nullptr) << path;
        auto lines = CSVReader::SplitLines(asset->text);
        // Index 0 exists even for an empty table, since the line splitter returns at least one
        // piece.
        EXPECT_EQ(Strings(CSVReader::SplitCells(lines[0])),
                  (std::vector<std::string>{"CODE", "CONTENT"}))
            << path;
        // Two cells per line: a comma in a text must be quoted.
        for (size_t i = 1; i < lines.size(); ++i) {
            if (lines[i].empty()) continue;
            // The reader drops cells past the header, so an unquoted comma would silently cut the
            // text off at that point.
            EXPECT_EQ(CSVReader::SplitCells(lines[i]).size(), 2u) << path << ": " << lines[i];
        }

        std::set<std::string> codes;
        for (const CSVRow& row : CSVReader::Read(asset->text).dict) {
            // A code that looks like a number would be typed as one, and lookups match text codes
            // only, so such a row could never be shown.
            const auto* code = std::get_if<std::string>(&row.at("CODE"));
            ASSERT_NE(code, nullptr) << path;
            // Lookups return the first row with a code, so the text of a second one would never
            // appear.
            EXPECT_TRUE(codes.insert(*code).second) << path << ": " << *code << " twice";
            EXPECT_FALSE(brontavel::ToText(row.at("CONTENT")).empty()) << path << ": " << *code;
        }
        for (const auto& code : required)
            EXPECT_TRUE(codes.count(code)) << path << ": " << code;
        // The first language sets the reference and each later one must match it exactly, so a
        // code added to one table has to be added to all.
        if (firstCodes.empty()) {
            firstCodes = codes;
        } else {
            EXPECT_EQ(codes, firstCodes) << path;
        }
    }

    LocalizationData english(rt, Language::English);
    // This text contains a comma, so finding one in the result shows that the quoted cell came
    // through the reader whole.
    EXPECT_NE(english.GetValueByCode("objetivosSTO3", "", "CONTENT").find(','), std::string::npos);
    EXPECT_FALSE(rt.log().Contains(kLookupError));
}

}  // namespace
