/*
 * Checks the event log in memory, as formatted text and as the outbox file of JSON lines. The
 * memory tests log through a fresh Runtime and read the events back with TakeNew() and events().
 * The file tests turn collection on before they log, then read back the bytes on disk: JsonReader
 * parses a line strictly, and ExpectWholeLines runs it over a whole file. OldLines builds an
 * earlier outbox of an exact byte size, so that a single new event lands just under, at or over
 * kOutboxLimit.
 */
#include "engine/analytics.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/crash_reporter.h"
#include "engine/runtime.h"
#include "tests/harness.h"

namespace {

namespace fs = std::filesystem;
using engine::Analytics;
using engine::AnalyticsEvent;

// Reduces events to their names, so a whole sequence compares in one check. As a template it takes
// the results of both TakeNew() and events(), whichever container they come in.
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
    // Collection is off at the start, yet the three events below are still kept in memory: the
    // switch gates the outbox, not the log.
    EXPECT_FALSE(a.collectionEnabled());
    EXPECT_TRUE(a.TakeNew().empty());
    a.LogEvent("level_start", {{"level", 1LL}});
    a.LogEvent("purchase");
    a.LogEvent("level_end");
    EXPECT_EQ(Names(a.TakeNew()),
              (std::vector<std::string>{"level_start", "purchase", "level_end"}));
    // TakeNew() moves a mark and removes nothing: a second call is empty, while events() further
    // down still lists the same events.
    EXPECT_TRUE(a.TakeNew().empty());
    a.SetCollectionEnabled(true);
    a.LogEvent("ad_shown");
    auto fresh = a.TakeNew();
    EXPECT_EQ(Names(fresh), std::vector<std::string>{"ad_shown"});
    EXPECT_EQ(Names(a.events()),
              (std::vector<std::string>{"level_start", "purchase", "level_end", "ad_shown"}));
    // ASSERT rather than EXPECT, because the next line indexes params[0].
    ASSERT_EQ(a.events()[0].params.size(), 1u);
    EXPECT_EQ(a.events()[0].params[0].key, "level");
}

TEST(AnalyticsTest, FormatWritesEachValueType) {
    // The text does not keep the value's type: the double 3.0 prints as 3 like an integer, and the
    // string "42" looks the same as the number 42. Doubles print with just the digits they need,
    // so 0.1 stays 0.1 while -1/3 takes sixteen.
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
    // Values are sorted by JSON type, so finding a key in `numbers` also proves that it was not
    // written as a string. A repeated key keeps its last value.
    std::map<std::string, std::string> strings;
    std::map<std::string, double> numbers;
    // The keys whose value was null, in the order of the line.
    std::vector<std::string> nulls;
};

// One pass over one line with a cursor that only moves forward, so an object is good for a single
// Line() call. No whitespace is skipped: a space between tokens makes the line unreadable.
class JsonReader {
  public:
    explicit JsonReader(const std::string& s) : s_(s) {}

    std::optional<JsonLine> Line() {
        JsonLine out;
        // The order of the calls is the grammar, since each one that matches moves the cursor. A
        // failed Str() is nullopt, which compares unequal to "name", so it is rejected here too.
        if (!Eat('{') || Str() != "name" || !Eat(':')) return std::nullopt;
        auto name = Str();
        if (!name || !Eat(',') || Str() != "params" || !Eat(':') || !Eat('{')) return std::nullopt;
        out.name = *name;
        // A comma is required before each pair but the first. An empty {} ends the loop at once,
        // and a trailing comma fails because Str() then meets the brace instead of a quote.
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
                // compare() stops at the end of the string and i_ never passes size(), so a line
                // cut inside "null" is merely unequal and falls through to Number(), which rejects
                // it.
                i_ += 4;
                out.nulls.push_back(*key);
            } else {
                auto n = Number();
                if (!n) return std::nullopt;
                out.numbers[*key] = *n;
            }
        }
        // The loop has taken the brace of params; this one closes the line's object. The size
        // check catches two objects run together on one line.
        if (!Eat('}') || i_ != s_.size()) return std::nullopt;
        return out;
    }

  private:
    // Gives '\0' at the end, which matches no token, so callers need no bounds check of their own.
    char Peek() const { return i_ < s_.size() ? s_[i_] : '\0'; }
    // Moves the cursor only on a match, so a failed Eat can serve as a plain test.
    bool Eat(char c) {
        if (Peek() != c) return false;
        ++i_;
        return true;
    }
    // Reads a quoted string and returns it with its escapes decoded. nullopt means a missing
    // opening or closing quote, a raw control character or an unknown escape.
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
            // Parallel tables: the escape letter's place in `simple` picks the character in
            // `meaning`. For \n, 'n' is at index 5, and so is the newline.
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
    // Scans the number's shape first and hands strtod just that slice. strtod by itself would also
    // take "nan", "inf" and hex, which JSON does not have.
    std::optional<double> Number() {
        size_t start = i_;
        if (Peek() == '-') ++i_;
        // Skips a run of digits and tells whether there was at least one.
        auto digits = [&] {
            size_t from = i_;
            while (Peek() >= '0' && Peek() <= '9')
                ++i_;
            return i_ > from;
        };
        if (!digits()) return std::nullopt;
        // "-42" passes because there is no point to eat; "5." fails because no digit follows it.
        if (Eat('.') && !digits()) return std::nullopt;
        if (Peek() == 'e' || Peek() == 'E') {
            ++i_;
            if (Peek() == '+' || Peek() == '-') ++i_;
            if (!digits()) return std::nullopt;
        }
        return std::strtod(s_.substr(start, i_ - start).c_str(), nullptr);
    }
    // A reference, so the line must outlive the reader.
    const std::string& s_;
    size_t i_ = 0;
};

// A missing file gives an empty list. getline also returns a last line that has no newline, so
// this cannot tell a cut line from a whole one; ExpectWholeLines can.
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
    // Format prints 250 for an integer and for a double alike, so the stored type is checked
    // directly.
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
    // The request must not be answered inside the call itself, or a caller would see its
    // completion run before its own next line.
    EXPECT_TRUE(seen.empty());
    rt.Tick(0.1f);
    // One entry after one frame: the request made inside the completion waits for the next service
    // point instead of being answered in the same pass.
    EXPECT_EQ(seen, std::vector<std::string>{"1 UnavailableMissing"});
    rt.Tick(0.1f);
    // The extra frame would show a completion that ran twice.
    rt.Tick(0.1f);
    EXPECT_EQ(seen, (std::vector<std::string>{"1 UnavailableMissing", "Available"}));
    EXPECT_EQ(a.dependencyChecks(), 2);
    EXPECT_STREQ(engine::DependencyStatusName(engine::DependencyStatus::UnavailableUpdaterequired),
                 "UnavailableUpdaterequired");
}

TEST(AnalyticsTest, DefaultInstanceStartsTheCrashReporter) {
    engine::Runtime rt;
    // Fetching the reporter from the runtime leaves it stopped, so the change below comes from the
    // line in between.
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

    // Logged before collection is on: it stays in memory, and switching on later does not write it
    // to the file after the fact.
    a.LogEvent("before");
    a.SetCollectionEnabled(true);
    // One character of each kind that needs care: quote, backslash, newline, tab, a bare control
    // code and raw UTF-8. The space after \x01 matters: a hex escape takes as many hex digits as
    // follow, and c, a and f are hex digits.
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
    // Memory has all four events, the file just the two logged while collection was on.
    EXPECT_EQ(a.events().size(), 4u);

    auto lines = ReadLines(path);
    ASSERT_EQ(lines.size(), 2u);
    auto first = JsonReader(lines[0]).Line();
    ASSERT_TRUE(first) << lines[0];
    EXPECT_EQ(first->name, "odd \"name\"");
    EXPECT_EQ(first->strings["text"], tricky);
    EXPECT_EQ(first->numbers["n"], -42);
    // Exact equality on purpose: the written text must read back as the same double.
    EXPECT_EQ(first->numbers["x"], 0.1);
    // JSON has no form for NaN or infinity, so both come out as null with their keys kept.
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
    // The names carry the count, so the oldest kept one follows from the size: with 1000 events
    // kept it is e4000.
    EXPECT_EQ(a.events().front().name, "e" + std::to_string(5000 - a.events().size()));
    // The first look comes after events have been dropped, so the mark must follow the window:
    // neither dropped events nor a wrong count may come back.
    auto fresh = a.TakeNew();
    EXPECT_EQ(fresh.size(), a.events().size());
    EXPECT_EQ(fresh.back().name, "e4999");
    a.LogEvent("after");
    EXPECT_EQ(Names(a.TakeNew()), std::vector<std::string>{"after"});
}

// ---- The outbox's size -------------------------------------------------------------------

namespace {

// 524288 bytes, stated here and not read from the engine: a changed limit has to be changed here
// as well.
constexpr std::size_t kOutboxLimit = 512 * 1024;

// Binary, so that sizes match the file's bytes. A missing file reads as an empty string.
std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The temporary stream closes at the end of the statement, so the bytes are in the file before the
// engine opens it.
void WriteAll(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// Whole outbox lines of `size` bytes in all, 100 bytes each but the last (100 to 199 bytes),
// numbered from 0. `size` is 0 or at least 100.
std::string OldLines(std::size_t size) {
    std::string out;
    for (int n = 0; out.size() < size; ++n) {
        const std::size_t left = size - out.size();
        // A rest under 200 goes into one line, so no tail shorter than 100 is left: 250 bytes
        // become lines of 100 and 150.
        const std::size_t length = left < 200 ? left : 100;
        std::string line =
            "{\"name\":\"old\",\"params\":{\"n\":" + std::to_string(n) + ",\"pad\":\"";
        // The 4 is the closing quote, two braces and the newline. With n = 0 the head is 37 bytes,
        // so a 100-byte line gets 59 p's. The subtraction is unsigned, which is why a line may not
        // be shorter than its head and end.
        line += std::string(length - line.size() - 4, 'p') + "\"}}\n";
        out += line;
    }
    return out;
}

// Every line is a whole outbox line; `lastMayBeCut` lets the last one be cut short.
void ExpectWholeLines(const std::string& bytes, bool lastMayBeCut = false) {
    std::size_t at = 0;
    while (at < bytes.size()) {
        const std::size_t end = bytes.find('\n', at);
        // A tail without a newline is not parsed: it is either allowed as a cut line or reported.
        // A file that ends in a newline leaves the loop before getting here, and so does an empty
        // file.
        if (end == std::string::npos) {
            EXPECT_TRUE(lastMayBeCut) << "a last line without its end: " << bytes.substr(at, 80);
            return;
        }
        const std::string line = bytes.substr(at, end - at);
        EXPECT_TRUE(JsonReader(line).Line()) << "not an outbox line: " << line.substr(0, 80);
        at = end + 1;
    }
}

// What one logged event does to the file: it is appended to the whole lines already there, it
// pushes out the oldest ones, or it is itself dropped because its line alone passes the limit.
enum class Kept { Everything, TheNewest, Unchanged };

struct OutboxCase {
    // Also becomes the last part of the test's name, so it may hold just letters, digits and
    // underscores.
    const char* name;
    // The file at the start, and the size of the event's padding.
    std::function<std::string(std::size_t eventSize)> before;
    // The number of q's in the event. kOutboxLimit of them make a line that can never fit.
    std::size_t pad;
    Kept kept;
};

// GoogleTest finds this by its name and shows the case's name instead of the struct's raw bytes.
void PrintTo(const OutboxCase& c, std::ostream* os) {
    *os << c.name;
}

class OutboxLimit : public ::testing::TestWithParam<OutboxCase> {};

TEST_P(OutboxLimit, KeepsWholeLinesWithinTheLimitOldestDroppedFirst) {
    const OutboxCase& c = GetParam();
    brontavel::testing::TempDir dir;
    engine::RuntimeOptions options;
    options.saveDir = dir.File("");
    engine::Runtime rt(std::move(options));
    auto& a = rt.Get<Analytics>();
    const AnalyticsEvent event{"cycle", {{"n", 7LL}, {"pad", std::string(c.pad, 'q')}}};
    // Built with the engine's own ToJson, so `before` can be sized to the byte around the line
    // that LogEvent will append.
    const std::string line = Analytics::ToJson(event) + "\n";
    const std::string before = c.before(line.size());
    // An empty `before` makes no file at all, so that case covers the engine creating it.
    if (!before.empty()) WriteAll(a.outboxPath(), before);

    a.SetCollectionEnabled(true);
    a.LogEvent(event.name, event.params);
    const std::string after = ReadAll(a.outboxPath());
    EXPECT_LE(after.size(), kOutboxLimit);
    ExpectWholeLines(after);
    // Without a newline rfind gives npos, and npos + 1 wraps to 0, so an empty file gives an empty
    // string.
    const std::string whole = before.substr(0, before.rfind('\n') + 1);  // a cut line goes
    switch (c.kept) {
        case Kept::Everything:
            // Compared inside EXPECT_TRUE so that a failure prints the size and not two strings of
            // up to half a megabyte.
            EXPECT_TRUE(after == whole + line) << after.size();
            break;
        case Kept::TheNewest: {
            ASSERT_GE(after.size(), line.size());
            ASSERT_EQ(after.substr(after.size() - line.size()), line);
            const std::string kept = after.substr(0, after.size() - line.size());
            // A run of the newest old lines, from the start of one of them.
            ASSERT_LT(kept.size(), whole.size());
            EXPECT_EQ(whole.substr(whole.size() - kept.size()), kept);
            // The byte before the kept part is a newline, so the cut fell between two lines. The
            // ASSERT_LT above keeps this index in range.
            EXPECT_EQ(whole[whole.size() - kept.size() - 1], '\n');
            // Well below the limit, so the next writes are plain appends.
            EXPECT_LE(after.size(), kOutboxLimit / 4 * 3);
            // A trimmed file is from 262144 to 393216 bytes long: room for a quarter of the limit
            // is free, but no more than half is given up.
            EXPECT_GE(after.size(), kOutboxLimit / 2);
            break;
        }
        case Kept::Unchanged:
            EXPECT_TRUE(after == before) << after.size();
            EXPECT_TRUE(rt.log().Contains("analytics:")) << "the dropped event is not logged";
            break;
    }
    EXPECT_FALSE(fs::exists(a.outboxPath() + ".tmp"));
}

// ExactlyAtTheLimit ends on 524288 bytes and loses nothing; one byte more in OneLineWouldPassIt
// forces a trim. So the limit itself is still allowed, and these two cases pin that edge.
INSTANTIATE_TEST_SUITE_P(
    Cases, OutboxLimit,
    ::testing::Values(
        OutboxCase{"NoFileYet", [](std::size_t) { return std::string(); }, 10, Kept::Everything},
        OutboxCase{"UnderTheLimit", [](std::size_t) { return OldLines(1000); }, 10,
                   Kept::Everything},
        OutboxCase{"ExactlyAtTheLimit",
                   [](std::size_t event) { return OldLines(kOutboxLimit - event); }, 10,
                   Kept::Everything},
        OutboxCase{"OneLineWouldPassIt",
                   [](std::size_t event) { return OldLines(kOutboxLimit - event + 1); }, 10,
                   Kept::TheNewest},
        OutboxCase{"ALineLongerThanTheLimit", [](std::size_t) { return OldLines(1000); },
                   kOutboxLimit, Kept::Unchanged},
        OutboxCase{"OverTheLimitAtTheStart",
                   [](std::size_t) { return OldLines(3 * kOutboxLimit + 50); }, 10,
                   Kept::TheNewest},
        OutboxCase{"LastLineCutShortByAKill",
                   [](std::size_t) { return OldLines(1000) + "{\"name\":\"cut\",\"par"; }, 10,
                   Kept::Everything}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

// Long play: the outbox stays within the limit, and trimming comes once in many events.
TEST(AnalyticsOutbox, TrimsSeldomOverALongPlay) {
    brontavel::testing::TempDir dir;
    engine::RuntimeOptions options;
    options.saveDir = dir.File("");
    engine::Runtime rt(std::move(options));
    auto& a = rt.Get<Analytics>();
    a.SetCollectionEnabled(true);
    constexpr int kEvents = 6000;  // about 2.1 MB of lines
    std::size_t written = 0, largest = 0;
    int rewrites = 0;
    ino_t inode = 0;
    for (int n = 0; n < kEvents; ++n) {
        AnalyticsEvent e{"cycle",
                         {{"n", static_cast<long long>(n)}, {"pad", std::string(320, 'c')}}};
        written += Analytics::ToJson(e).size() + 1;
        a.LogEvent(e.name, e.params);
        struct stat st {};
        ASSERT_EQ(::stat(a.outboxPath().c_str(), &st), 0);
        largest = std::max(largest, static_cast<std::size_t>(st.st_size));
        // An append keeps the inode and a replaced file gets another, so a change counts as one
        // trim. The first event has nothing to compare with.
        if (n > 0 && st.st_ino != inode) ++rewrites;
        inode = st.st_ino;
    }
    EXPECT_LE(largest, kOutboxLimit);
    EXPECT_GE(rewrites, 1);
    // A trim leaves at least 131072 bytes free, and that much must be written before the next.
    // About 2.19 million bytes allow 16 such stretches, plus one.
    EXPECT_LE(rewrites, static_cast<int>(written / (kOutboxLimit / 4)) + 1);
    const std::string bytes = ReadAll(a.outboxPath());
    ExpectWholeLines(bytes);
    EXPECT_NE(bytes.find("\"n\":" + std::to_string(kEvents - 1) + ","), std::string::npos);
}

// A process killed at any moment, trimming or not, leaves whole lines behind; a line its
// last write cut short goes with the next write.
TEST(AnalyticsOutbox, AKillAtAnyMomentLeavesWholeLines) {
    brontavel::testing::TempDir dir;
    const std::string saveDir = dir.File("");
    const std::string path = saveDir + "/analytics-outbox.jsonl";
    // Room for about five of the child's lines, so it has to trim almost at once.
    WriteAll(path, OldLines(kOutboxLimit - 2000));
    // The kill comes after 3 ms in round 0 and 7 ms later in each round, up to 52 ms, to hit
    // different moments. The file carries over, so a child may start on a line that the last one
    // left cut.
    for (int round = 0; round < 8; ++round) {
        const pid_t pid = ::fork();
        if (pid == 0) {
            engine::RuntimeOptions options;
            options.saveDir = saveDir;
            engine::Runtime rt(std::move(options));
            auto& a = rt.Get<Analytics>();
            a.SetCollectionEnabled(true);
            // Has no end of its own, so the child never returns into the test runner; the parent's
            // SIGKILL stops it.
            for (long long n = 0;; ++n)
                a.LogEvent("cycle", {{"n", n}, {"pad", std::string(330, 'k')}});
        }
        ASSERT_GT(pid, 0);
        ::usleep(static_cast<useconds_t>(3000 + 7000 * round));
        ::kill(pid, SIGKILL);
        int status = 0;
        ::waitpid(pid, &status, 0);
        // waitpid has returned, so nothing writes to the file any more. A child that exited by
        // itself was not stopped in mid-write and would prove nothing.
        ASSERT_TRUE(WIFSIGNALED(status)) << status;
        const std::string bytes = ReadAll(path);
        EXPECT_LE(bytes.size(), kOutboxLimit);
        ExpectWholeLines(bytes, true);
    }
    engine::RuntimeOptions options;
    options.saveDir = saveDir;
    engine::Runtime rt(std::move(options));
    auto& a = rt.Get<Analytics>();
    a.SetCollectionEnabled(true);
    a.LogEvent("after");
    // No cut line is allowed this time: the write before it must have removed one left by the last
    // kill.
    ExpectWholeLines(ReadAll(path));
}

// As a player gets there: an outbox near its limit from earlier play, and the events of
// accepting the privacy policy.
TEST(AnalyticsOutbox, TheGameKeepsItWithinTheLimit) {
    brontavel::testing::TempDir dir;
    const std::string outbox = dir.File("analytics-outbox.jsonl");
    const std::string before = OldLines(kOutboxLimit - 60);
    WriteAll(outbox, before);
    {
        brontavel::Runner runner({.storePath = dir.File("store.db")});
        std::istringstream in("wait 1\nclick aceptPrivacy\nwait 2\n");
        std::ostringstream out, err;
        ASSERT_EQ(runner.RunScript(in, out, err), 0) << err.str();
    }
    const std::string bytes = ReadAll(outbox);
    // The game added events and the file still shrank, so it was trimmed and not just appended to.
    EXPECT_LT(bytes.size(), before.size()) << "the oldest lines made room";
    ExpectWholeLines(bytes);
    // rfind from position 0 tests the start of the text.
    EXPECT_EQ(bytes.rfind("{\"name\":\"old\"", 0), 0u) << "the newest old lines are kept";
    EXPECT_NE(bytes.find("\"paid_ad_impression\""), std::string::npos);
}

}  // namespace
