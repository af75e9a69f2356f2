/*
 * Drives the store through its public calls and checks what comes back, from memory and from an
 * SQLite file. The file tests set values, close or kill the store, then open the same path again,
 * so what they read must have come from disk. Other tests first put something unusable at that
 * path and check what is moved aside, logged or reported as a notice. The fixtures share a private
 * directory and a log that collects the store's messages. Stores are locals of the test bodies, so
 * they are closed before that directory is removed.
 */
#include "engine/store.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cctype>
#include <cmath>
#include <csignal>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using engine::Store;
using engine::StoredValue;
using engine::ValueType;

// A fresh directory per test, so tests can run in parallel processes.
class TempDir {
  public:
    // Must be constructed while a test is running, because current_test_info() is null outside
    // one. The directory name joins process id, suite name and test name.
    TempDir() {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->test_suite_name()) + "-" + info->name();
        // Parameterised names contain a slash, as in "Backends/StoreSemantics", which would
        // otherwise split the name into nested directories. Taking unsigned char keeps the
        // argument of isalnum in its valid range.
        std::replace_if(
            name.begin(), name.end(), [](unsigned char c) { return std::isalnum(c) == 0; }, '_');
        path_ = fs::temp_directory_path() /
                ("brontavel-store-" + std::to_string(::getpid()) + "-" + name);
        // Process ids are reused, so an earlier run that was killed may have left a directory with
        // this very name.
        fs::remove_all(path_);
        fs::create_directories(path_);
    }
    ~TempDir() {
        // The overload with an error code reports failure without throwing, which a destructor
        // must not do.
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    // Two copies would both delete the same directory, the first while the second still uses it.
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    std::string File(const std::string& name) const { return (path_ / name).string(); }

  private:
    fs::path path_;
};

// The sink captures this object's address, so a Log has to outlive the store that writes to it and
// must not be moved meanwhile.
struct Log {
    std::vector<std::string> lines;
    Store::LogSink Sink() {
        return [this](const std::string& line) { lines.push_back(line); };
    }
};

StoredValue Int(std::int32_t i) {
    StoredValue v;
    v.type = ValueType::Int;
    v.i = i;
    return v;
}
StoredValue Float(float f) {
    StoredValue v;
    v.type = ValueType::Float;
    v.f = f;
    return v;
}
StoredValue String(std::string s) {
    StoredValue v;
    v.type = ValueType::String;
    v.s = std::move(s);
    return v;
}

// Comparing bits tells -0.0f from 0.0f, which == treats as equal. NaN is unequal even to itself,
// so it is handled first, and a NaN with any payload matches another.
bool SameFloat(float a, float b) {
    return std::isnan(a) ? std::isnan(b)
                         : std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b);
}

// Picks the setter by the value's type tag; the fields of the other types are ignored.
void SetValue(Store& store, std::string_view key, const StoredValue& v) {
    switch (v.type) {
        case ValueType::Int:
            store.SetInt(key, v.i);
            break;
        case ValueType::Float:
            store.SetFloat(key, v.f);
            break;
        case ValueType::String:
            store.SetString(key, v.s);
            break;
    }
}

// Checks the value through Peek and all three getters; the getters of the other types must
// give their fallbacks.
void ExpectHolds(const Store& store, std::string_view key, const StoredValue& want) {
    // Adds the key to every failure message below, since callers run this in loops over many keys.
    SCOPED_TRACE("key \"" + std::string(key) + "\"");
    std::optional<StoredValue> got = store.Peek(key);
    // A failed ASSERT leaves only this function, so the caller's loop goes on with the next key.
    // It also guards the dereference on the next line.
    ASSERT_TRUE(got.has_value());
    ASSERT_EQ(got->type, want.type);

    // No value passed in by these tests equals its own type's fallback, so a getter that wrongly
    // falls back is noticed. The float cases n + 0.25 skip 6.25, because key 6 holds an Int.
    constexpr std::int32_t kIntFallback = -77;
    constexpr float kFloatFallback = 6.25f;
    const std::string kStringFallback = "fallback";
    EXPECT_EQ(store.GetInt(key, kIntFallback), want.type == ValueType::Int ? want.i : kIntFallback);
    float f = store.GetFloat(key, kFloatFallback);
    EXPECT_TRUE(SameFloat(f, want.type == ValueType::Float ? want.f : kFloatFallback)) << f;
    EXPECT_EQ(store.GetString(key, kStringFallback),
              want.type == ValueType::String ? want.s : kStringFallback);
    // Without a fallback argument, a key of another type reads as zero or the empty string, just
    // like an absent key.
    EXPECT_EQ(store.GetInt(key), want.type == ValueType::Int ? want.i : 0);
    EXPECT_EQ(store.GetString(key), want.type == ValueType::String ? want.s : "");
}

struct ValueCase {
    std::string key;
    StoredValue value;
};

// Keys must stay distinct, because tests compare the number of stored keys with the number of
// cases. The values sit at the edges of each type: extremes, signed zero, NaN, an embedded zero
// byte and a string of 200000 characters.
std::vector<ValueCase> ValueCases() {
    using L = std::numeric_limits<float>;
    return {
        {"int zero", Int(0)},
        {"int", Int(42)},
        {"int negative", Int(-5)},
        {"int max", Int(std::numeric_limits<std::int32_t>::max())},
        {"int min", Int(std::numeric_limits<std::int32_t>::min())},
        {"float", Float(9.433981f)},
        {"float zero", Float(0.0f)},
        {"float negative zero", Float(-0.0f)},
        {"float third", Float(1.0f / 3.0f)},
        {"float max", Float(L::max())},
        {"float lowest", Float(L::lowest())},
        {"float denormal", Float(L::denorm_min())},
        {"float infinity", Float(L::infinity())},
        {"float minus infinity", Float(-L::infinity())},
        {"float nan", Float(L::quiet_NaN())},
        {"string", String("Blue Streak")},
        {"string empty", String("")},
        {"string unicode", String("Grüße, 車, \xF0\x9F\x8F\x8E")},
        {"string with nul", String(std::string("a\0b", 3))},
        {"string quotes", String("it's \"quoted\"; --")},
        {"string long", String(std::string(200000, 'x'))},
    };
}

enum class Backend { Memory, File };

class StoreSemantics : public ::testing::TestWithParam<Backend> {
  protected:
    // Only the file backend gets the log sink, so the check in TearDown has something to catch
    // only there.
    std::unique_ptr<Store> Open() {
        return GetParam() == Backend::Memory ? Store::OpenMemory()
                                             : Store::OpenFile(dir_.File("store.db"), log_.Sink());
    }
    // Makes any logged line a failure in these tests. The message part is evaluated only when the
    // check fails, so front() is not called on an empty vector.
    void TearDown() override { EXPECT_TRUE(log_.lines.empty()) << log_.lines.front(); }

    TempDir dir_;
    Log log_;
};

TEST_P(StoreSemantics, AbsentKeyReadsDefaultsOrFallbacks) {
    auto store = Open();
    EXPECT_EQ(store->GetInt("missing"), 0);
    EXPECT_EQ(store->GetFloat("missing"), 0.0f);
    EXPECT_EQ(store->GetString("missing"), "");
    EXPECT_EQ(store->GetInt("missing", 9), 9);
    EXPECT_EQ(store->GetFloat("missing", 2.5f), 2.5f);
    EXPECT_EQ(store->GetString("missing", "dflt"), "dflt");
    EXPECT_FALSE(store->Peek("missing").has_value());
    // The reads above, with and without fallbacks, must not have created the key.
    EXPECT_TRUE(store->Keys().empty());
}

TEST_P(StoreSemantics, EachTypeReadsBackAndOtherTypesReadTheFallback) {
    auto store = Open();
    const auto cases = ValueCases();
    // All values are set before the first is checked, so a set that disturbs another key shows up.
    for (const ValueCase& c : cases)
        SetValue(*store, c.key, c.value);
    for (const ValueCase& c : cases)
        ExpectHolds(*store, c.key, c.value);
    EXPECT_EQ(store->Keys().size(), cases.size());
}

TEST_P(StoreSemantics, SetOfAnotherTypeReplacesValueAndType) {
    auto store = Open();
    // Each step has a different type from the one before. The last three are empty or zero values,
    // which must still count as present and not as a removed key.
    const StoredValue steps[] = {Int(7),     Float(1.5f),  String("seven"), Int(-7),
                                 String(""), Float(-0.0f), Int(0)};
    for (const StoredValue& step : steps) {
        SetValue(*store, "k", step);
        ExpectHolds(*store, "k", step);
        // A change of type has to replace the old entry; a second entry for "k" would show here.
        EXPECT_EQ(store->Keys(), std::vector<std::string>{"k"});
    }
}

INSTANTIATE_TEST_SUITE_P(Backends, StoreSemantics,
                         ::testing::Values(Backend::Memory, Backend::File),
                         [](const auto& param_info) {
                             // These become part of the test name, where googletest accepts only
                             // letters, digits and underscores.
                             return param_info.param == Backend::Memory ? "Memory" : "File";
                         });

class StoreFile : public ::testing::Test {
  protected:
    std::unique_ptr<Store> Open() { return Store::OpenFile(path_, log_.Sink()); }

    TempDir dir_;
    // Members are initialised in order of declaration, so dir_ must stay above this line.
    std::string path_ = dir_.File("store.db");
    Log log_;
};

TEST_F(StoreFile, EveryValueSurvivesAReopen) {
    const auto cases = ValueCases();
    {
        // The inner block closes this store before the file is opened again, so the values below
        // cannot come from its memory.
        auto store = Open();
        for (const ValueCase& c : cases)
            SetValue(*store, c.key, c.value);
        // The last set of a key is what stays, whatever came before it.
        store->SetString("changed", "first");
        // Three sets with three types leave one entry, Int 3, which accounts for the + 1 in the
        // key count below.
        store->SetFloat("changed", 3.0f);
        store->SetInt("changed", 3);
    }
    auto store = Open();
    for (const ValueCase& c : cases)
        ExpectHolds(*store, c.key, c.value);
    ExpectHolds(*store, "changed", Int(3));
    EXPECT_EQ(store->Keys().size(), cases.size() + 1);
    EXPECT_TRUE(log_.lines.empty());
}

TEST_F(StoreFile, OddKeysRoundTrip) {
    const std::vector<std::string> keys = {
        "",
        " ",
        "key with spaces",
        "a/b",
        "a\\b",
        "x'); DROP TABLE kv; --",
        "' OR '1'='1",
        "\"double\"",
        "?1",
        ":name",
        "%",
        "_",
        "kv",
        "line\nbreak\ttab",
        "nul",
        std::string("nul\0inside", 10),
        "Grüße",
        "ключ",
        "鍵",
        "\xF0\x9F\x8F\x8E",
        std::string(10000, 'k'),
    };
    {
        auto store = Open();
        // Each key gets its own number, 100 for the first and 101 for the next, so two keys that
        // were mixed up or cut short at a zero byte would read wrongly. None equals the -1
        // fallback.
        for (std::size_t n = 0; n < keys.size(); ++n) {
            store->SetInt(keys[n], static_cast<std::int32_t>(n) + 100);
        }
    }
    auto store = Open();
    for (std::size_t n = 0; n < keys.size(); ++n) {
        EXPECT_EQ(store->GetInt(keys[n], -1), static_cast<std::int32_t>(n) + 100) << "key #" << n;
    }
    // std::string compares as unsigned bytes, so Keys() must return that order: "nul" before
    // "nul\0inside", and Cyrillic keys after all the ASCII ones.
    std::vector<std::string> want = keys;
    std::sort(want.begin(), want.end());
    EXPECT_EQ(store->Keys(), want);
    EXPECT_TRUE(log_.lines.empty());
}

TEST_F(StoreFile, CreatesMissingParentDirectories) {
    const std::string deep = dir_.File("a/b/c/store.db");
    // The temporary store is destroyed at the end of the statement, so the file is closed before
    // the next lines look at it.
    Store::OpenFile(deep, log_.Sink())->SetString("name", "deep");
    EXPECT_TRUE(fs::is_regular_file(deep));
    EXPECT_EQ(Store::OpenFile(deep, log_.Sink())->GetString("name"), "deep");
    EXPECT_TRUE(log_.lines.empty());
}

TEST_F(StoreFile, EmptyFileIsAFreshStore) {
    // Opening and closing the stream leaves a file of zero bytes, which must be taken as new and
    // not moved aside as damaged.
    std::ofstream(path_).close();
    Open()->SetInt("laps", 3);
    EXPECT_EQ(Open()->GetInt("laps"), 3);
    EXPECT_TRUE(log_.lines.empty());
    EXPECT_FALSE(fs::exists(path_ + ".corrupt-1"));
}

// ---- Files that can't be used ------------------------------------------------------------

std::string ReadBytes(const std::string& path) {
    // Binary mode keeps the bytes unaltered. A file that can't be opened gives an empty string, so
    // callers that must tell the two apart check for existence first.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// Goes to SQLite directly, past the store, to create a valid database whose table the store would
// not have made.
void RunSql(const std::string& path, const char* sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
}

// A xorshift generator with a fixed start value, so every run gets the same bytes and a failure
// can be repeated. The start must not be zero, because shifts and xors would keep it at zero for
// good.
std::string Garbage(std::size_t size) {
    std::string bytes;
    std::uint32_t x = 2463534242u;
    for (std::size_t n = 0; n < size; ++n) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        bytes += static_cast<char>(x & 0xff);
    }
    return bytes;
}

struct BadFileCase {
    const char* name;
    // Called with the store's path before the store is opened there; it has to leave the bad file
    // at that path.
    std::function<void(const std::string& path)> make;
};

// googletest finds this overload by argument type and prints the name in place of the object's raw
// bytes.
void PrintTo(const BadFileCase& c, std::ostream* os) {
    *os << c.name;
}

// StoreFile already derives from Test, so only the parameter interface is added; TestWithParam
// would bring in a second Test base.
class StoreBadFile : public StoreFile, public ::testing::WithParamInterface<BadFileCase> {};

TEST_P(StoreBadFile, IsMovedAsideAndAFreshStoreStarts) {
    GetParam().make(path_);
    // Looked at before Open(), which moves the file away.
    const bool was_file = fs::is_regular_file(path_);
    const std::string old_bytes = was_file ? ReadBytes(path_) : "";

    auto store = Open();
    ASSERT_NE(store, nullptr);
    const std::string aside = path_ + ".corrupt-1";
    ASSERT_EQ(log_.lines.size(), 1u);
    EXPECT_NE(log_.lines[0].find(path_), std::string::npos) << log_.lines[0];
    EXPECT_NE(log_.lines[0].find("moved it to " + aside), std::string::npos) << log_.lines[0];
    ASSERT_TRUE(fs::exists(aside));
    if (was_file) {
        // Compared with == inside EXPECT_TRUE so that a failure does not print thousands of binary
        // bytes.
        EXPECT_TRUE(ReadBytes(aside) == old_bytes) << "the moved file was changed";
    }

    EXPECT_TRUE(store->Keys().empty());
    store->SetString("driver", "fresh");
    // Closes the fresh store so that the next Open() reads "driver" from disk. Clearing the log
    // then leaves only what the second open says, which must be nothing.
    store.reset();
    log_.lines.clear();
    EXPECT_EQ(Open()->GetString("driver"), "fresh");
    EXPECT_TRUE(log_.lines.empty());
    EXPECT_TRUE(fs::exists(aside));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StoreBadFile,
    ::testing::Values(
        BadFileCase{"Garbage", [](const std::string& path) { WriteBytes(path, Garbage(10000)); }},
        BadFileCase{"Text",
                    [](const std::string& path) { WriteBytes(path, "laps=3\nname=Ada\n"); }},
        BadFileCase{"TruncatedHeader",
                    [](const std::string& path) {
                        // The length of 16 includes the zero byte that ends SQLite's header
                        // string. The file starts like a real database and turns to garbage right
                        // after it.
                        WriteBytes(path, std::string("SQLite format 3\0", 16) + Garbage(4000));
                    }},
        BadFileCase{"DamagedPage",
                    [](const std::string& path) {
                        {
                            // The block closes the store before its bytes are read; SQLite copies
                            // the WAL into the main file when the last connection closes.
                            auto store = Store::OpenFile(path, {});
                            for (int n = 0; n < 50; ++n)
                                store->SetInt(std::to_string(n), n);
                        }
                        // Page 2 holds the table; scribble over it.
                        std::string bytes = ReadBytes(path);
                        // With pages of 4096 bytes, page 2 is bytes 4096 to 8191, so the file
                        // needs at least 8192. Page 1 keeps its valid header and schema, so the
                        // damage lies only in the table's content.
                        ASSERT_GE(bytes.size(), 8192u);
                        bytes.replace(4096, 4096, Garbage(4096));
                        WriteBytes(path, bytes);
                    }},
        BadFileCase{"WrongColumns",
                    [](const std::string& path) {
                        // A sound SQLite file with a table of the right name but other columns
                        // must be moved aside too.
                        RunSql(path, "CREATE TABLE kv (name TEXT, data BLOB)");
                    }},
        BadFileCase{"KeyNotPrimary",
                    [](const std::string& path) {
                        // The column names fit here, but without a primary key on key the table
                        // could hold two rows for the same key.
                        RunSql(path, "CREATE TABLE kv (key TEXT, type INTEGER, value)");
                    }}),
    [](const auto& param_info) { return param_info.param.name; });

TEST_F(StoreFile, StaleWalAndShmMoveWithTheFile) {
    // The -wal and -shm files belong to the database beside them, so they must take the same new
    // name and not stay next to the fresh file.
    WriteBytes(path_, Garbage(5000));
    WriteBytes(path_ + "-wal", "old wal");
    WriteBytes(path_ + "-shm", "old shm");

    auto store = Open();
    ASSERT_EQ(log_.lines.size(), 1u);
    EXPECT_EQ(ReadBytes(path_ + ".corrupt-1-wal"), "old wal");
    EXPECT_EQ(ReadBytes(path_ + ".corrupt-1-shm"), "old shm");
    store->SetInt("laps", 5);
    store.reset();
    EXPECT_EQ(Open()->GetInt("laps"), 5);
}

TEST_F(StoreFile, EachBadFileGetsItsOwnName) {
    WriteBytes(path_, "first bad file");
    // The returned store is dropped at once, which closes the fresh database that the next
    // WriteBytes overwrites with a second bad file. As ".corrupt-1" is taken by then, the second
    // one has to become ".corrupt-2" without replacing it.
    Open();
    WriteBytes(path_, "second bad file");
    Open();
    ASSERT_EQ(log_.lines.size(), 2u);
    EXPECT_EQ(ReadBytes(path_ + ".corrupt-1"), "first bad file");
    EXPECT_EQ(ReadBytes(path_ + ".corrupt-2"), "second bad file");
    EXPECT_NE(log_.lines[1].find(path_ + ".corrupt-2"), std::string::npos) << log_.lines[1];
}

// Not a database, but nothing is wrong with what is there: it stays as it is.
TEST_F(StoreFile, DirectoryInTheWayIsLeftAloneAndTheGamePlaysFromMemory) {
    fs::create_directories(path_ + "/inside");
    auto store = Open();
    ASSERT_EQ(log_.lines.size(), 1u);
    EXPECT_NE(log_.lines[0].find(path_), std::string::npos) << log_.lines[0];
    // Taking the notices also empties the list, so the later check sees only what came after this.
    std::vector<std::string> notices = store->TakeNotices();
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_NE(notices[0].find("progress is not being saved: " + path_), std::string::npos)
        << notices[0];
    EXPECT_TRUE(fs::is_directory(path_ + "/inside"));
    EXPECT_FALSE(fs::exists(path_ + ".corrupt-1"));

    // With no usable file the set is still readable and is counted as unsaved.
    store->SetInt("laps", 2);
    EXPECT_EQ(store->GetInt("laps"), 2);
    EXPECT_EQ(store->unsavedCount(), 1u);
    // The folder is still there, so this retry fails as well, and it must do so without a second
    // notice or log line.
    store->RetryUnsaved();
    EXPECT_TRUE(store->TakeNotices().empty());
    EXPECT_EQ(log_.lines.size(), 1u);
}

// The save file can't be opened at the start (a folder stands in its place, which keeps root
// out as well) and comes back later. This run played a fresh game meanwhile: nothing may be
// written before the file was read, and what it holds wins over those values.
struct ComebackCase {
    const char* name;
    bool savedFileReturns;  // else the folder just goes away
};
void PrintTo(const ComebackCase& c, std::ostream* os) {
    *os << c.name;
}

class StoreComeback : public ::testing::TestWithParam<ComebackCase> {
  protected:
    TempDir dir_;
    std::string path_ = dir_.File("store.db");
    Log log_;
};

TEST_P(StoreComeback, FileIsReadBeforeAnythingIsWrittenToIt) {
    const std::string saved = dir_.File("saved.db");
    {
        // Closed by the end of the block, so that saved.db is complete on its own: the later
        // rename moves just that one file.
        auto store = Store::OpenFile(saved, {});
        store->SetInt("firstCoins", 1);
        store->SetInt("coins", 50000);
        store->SetInt("CarSelected", 5);
        store->SetInt("unlockCar5", 1);
        store->SetString("driver", "Ada");
    }
    fs::create_directories(path_ + "/inside");
    auto store = Store::OpenFile(path_, log_.Sink());
    // Takes the first notice away, so that the count after the comeback covers only new ones.
    ASSERT_EQ(store->TakeNotices().size(), 1u);
    // A fresh game's first values, and one key the saved file does not have.
    store->SetInt("firstCoins", 1);
    // Differs from the saved 50000, as the car 0 below differs from the saved 5, so the checks can
    // tell which side won.
    store->SetInt("coins", 5000);
    store->SetInt("CarSelected", 0);
    store->SetFloat("tiempoJugando", 4.5f);
    store->RetryUnsaved();  // still the folder
    EXPECT_TRUE(store->TakeNotices().empty());

    fs::remove_all(path_);
    // In the other case path_ is simply free, and the retry has to create a new file from this
    // run's values.
    if (GetParam().savedFileReturns) fs::rename(saved, path_);
    store->RetryUnsaved();
    EXPECT_EQ(store->unsavedCount(), 0u);
    std::vector<std::string> notices = store->TakeNotices();
    ASSERT_EQ(notices.size(), 1u) << "told once";
    EXPECT_NE(notices[0].find("saved again to " + path_), std::string::npos) << notices[0];
    // The same message goes to both places: the last log line contains the notice's text.
    EXPECT_NE(log_.lines.back().find(notices[0]), std::string::npos) << log_.lines.back();
    store->RetryUnsaved();
    EXPECT_TRUE(store->TakeNotices().empty());

    // With the saved file back, coins read 50000 and the car 5; with nothing there they stay 5000
    // and 0. "tiempoJugando" is absent from the saved file, so this run's 4.5 holds in both cases.
    const bool back = GetParam().savedFileReturns;
    EXPECT_EQ(store->GetInt("coins"), back ? 50000 : 5000);
    EXPECT_EQ(store->GetInt("CarSelected"), back ? 5 : 0);
    EXPECT_EQ(store->GetInt("unlockCar5"), back ? 1 : 0);
    EXPECT_EQ(store->GetString("driver"), back ? "Ada" : "");
    EXPECT_EQ(store->GetFloat("tiempoJugando"), 4.5f);
    // From now on the sets are this run's and go through.
    store->SetInt("unlockCar2", 1);
    store.reset();

    // A new store has no memory of this run, so these reads show that the merged values and the
    // later set reached the file.
    auto reopened = Store::OpenFile(path_, log_.Sink());
    EXPECT_EQ(reopened->GetInt("coins"), back ? 50000 : 5000);
    EXPECT_EQ(reopened->GetInt("CarSelected"), back ? 5 : 0);
    EXPECT_EQ(reopened->GetInt("unlockCar5"), back ? 1 : 0);
    EXPECT_EQ(reopened->GetFloat("tiempoJugando"), 4.5f);
    EXPECT_EQ(reopened->GetInt("unlockCar2"), 1);
    EXPECT_EQ(reopened->GetInt("firstCoins"), 1);
}

INSTANTIATE_TEST_SUITE_P(Comebacks, StoreComeback,
                         ::testing::Values(ComebackCase{"TheSavedFile", true},
                                           ComebackCase{"NothingInItsPlace", false}),
                         [](const auto& param_info) { return param_info.param.name; });

TEST_F(StoreFile, UnusablePathStillGivesAWorkingStore) {
    // A regular file used as a parent directory means the path can neither be opened nor created.
    const std::string blocker = dir_.File("not-a-dir");
    WriteBytes(blocker, "x");
    auto store = Store::OpenFile(blocker + "/store.db", log_.Sink());
    ASSERT_NE(store, nullptr);
    ASSERT_EQ(log_.lines.size(), 1u);
    EXPECT_NE(log_.lines[0].find(blocker + "/store.db"), std::string::npos) << log_.lines[0];
    store->SetInt("laps", 2);
    EXPECT_EQ(store->GetInt("laps"), 2);
    EXPECT_EQ(ReadBytes(blocker), "x");
}

// ---- Crashes and failing writes ----------------------------------------------------------

// Runs `body` in a forked child and returns its wait status. The child never returns here.
int InChild(const std::function<void()>& body) {
    // The child works on a copy of the test's memory, so its checks have to report through the
    // exit status. Leaving by _exit skips the fixture's destructors, which would delete the
    // directory the parent still needs.
    pid_t pid = ::fork();
    if (pid == 0) {
        body();
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return status;
}

TEST_F(StoreFile, KilledProcessLosesNoCompletedSet) {
    constexpr int kCount = 300;
    int status = InChild([&] {
        // Opened after the fork, because an SQLite connection must not be carried across one.
        auto store = Store::OpenFile(path_, {});
        for (int n = 0; n < kCount; ++n) {
            const std::string key = "key " + std::to_string(n);
            switch (n % 3) {
                case 0:
                    store->SetInt(key, n);
                    break;
                case 1:
                    // For n below 300, n + 0.25 is exact in a float, so the parent can compute the
                    // same bits again; key 1 holds 1.25.
                    store->SetFloat(key, static_cast<float>(n) + 0.25f);
                    break;
                default:
                    store->SetString(key, "value " + std::to_string(n));
                    break;
            }
        }
        // SIGKILL can't be caught, so no destructor runs and the store gets no chance to finish
        // anything on closing.
        std::raise(SIGKILL);
    });
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
    // The sets are still only in the WAL; the reopen has to recover them from it.
    ASSERT_TRUE(fs::exists(path_ + "-wal"));

    auto store = Open();
    // Recovery after a kill is normal work and must not log anything.
    EXPECT_TRUE(log_.lines.empty());
    ASSERT_EQ(store->Keys().size(), static_cast<std::size_t>(kCount));
    for (int n = 0; n < kCount; ++n) {
        const std::string key = "key " + std::to_string(n);
        switch (n % 3) {
            case 0:
                ExpectHolds(*store, key, Int(n));
                break;
            case 1:
                ExpectHolds(*store, key, Float(static_cast<float>(n) + 0.25f));
                break;
            default:
                ExpectHolds(*store, key, String("value " + std::to_string(n)));
                break;
        }
    }
}

TEST_F(StoreFile, FailedWriteIsKeptAndSavedWithTheNextSet) {
    // The child's exit code says which check failed: 0 means all held.
    int status = InChild([&] {
        // The fixture's log would be filled only in the child's copy, so the child keeps its own
        // and checks it here.
        Log log;
        auto store = Store::OpenFile(path_, log.Sink());
        store->SetInt("before", 1);
        if (!log.lines.empty()) ::_exit(10);

        // A file size limit stands in for a full disk.
        rlimit old_limit{};
        ::getrlimit(RLIMIT_FSIZE, &old_limit);
        // Only the soft limit is lowered. The hard limit stays, so the process may raise the soft
        // one again afterwards.
        rlimit small = old_limit;
        small.rlim_cur = 64 * 1024;
        // By default this signal ends the process when a write passes the limit. Ignored, it lets
        // the write fail with an error the store can handle.
        std::signal(SIGXFSZ, SIG_IGN);
        if (::setrlimit(RLIMIT_FSIZE, &small) != 0) ::_exit(11);
        // 1 MiB against a limit of 64 KiB, so this value can't fit in the file whatever is already
        // there.
        const std::string big(1 << 20, 'b');
        store->SetString("big", big);
        ::setrlimit(RLIMIT_FSIZE, &old_limit);

        // The failed write, and the notice that progress is not being saved.
        if (log.lines.size() != 2) ::_exit(12);
        if (log.lines[0].find("\"big\"") == std::string::npos) ::_exit(13);
        // The value that could not be written must still be readable from memory.
        if (store->GetString("big") != big) ::_exit(14);
        // Taking the notice here also clears it, so the check after the next set sees only the
        // message about saving again.
        if (store->unsavedCount() != 1 || store->TakeNotices().size() != 1) ::_exit(15);

        // This set succeeds and must also write the kept "big", bringing the count from 1 to 0
        // without a call to RetryUnsaved().
        store->SetInt("after", 3);
        if (store->unsavedCount() != 0) ::_exit(16);
        std::vector<std::string> notices = store->TakeNotices();
        if (notices.size() != 1 || notices[0].find("saved again") == std::string::npos) ::_exit(17);
        if (log.lines.size() != 3) ::_exit(18);
        // Killed and not closed, so both values must have reached the file by the time the set
        // returned.
        std::raise(SIGKILL);
    });
    // The exit code means something only if the child left by _exit; 16, for example, says that a
    // value was still unsaved after the second set.
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
        << "child exit code " << WEXITSTATUS(status);

    auto store = Open();
    EXPECT_TRUE(log_.lines.empty());
    EXPECT_EQ(store->GetInt("before"), 1);
    EXPECT_EQ(store->GetInt("after"), 3);
    EXPECT_EQ(store->GetString("big"), std::string(1 << 20, 'b'));
}

}  // namespace
