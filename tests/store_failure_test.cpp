// The save file when things go wrong around it: a full or read-only disk, another process
// holding it, writes that fail in the middle of play; and the files the runner keeps beside it.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/runner.h"
#include "engine/store.h"
#include "tests/harness.h"

namespace {

using brontavel::testing::Lines;

namespace fs = std::filesystem;
using brontavel::Runner;
using brontavel::RunnerOptions;
using engine::Store;

// A file that can't be opened reads as an empty string, so two failed reads compare equal. The
// tests that compare bytes before and after therefore also read a stored value back.
std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

bool Has(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// The sink keeps a pointer to this object, so a Log has to stay where it is and outlive the store
// that writes to it. Declaring it before the store gives that order of destruction.
struct Log {
    std::vector<std::string> lines;
    Store::LogSink Sink() {
        return [this](const std::string& line) { lines.push_back(line); };
    }
};

// Works only while a test is running, as there is no current test otherwise. Whatever is not a
// letter or digit becomes an underscore, the joining hyphen too and the slashes in the names of
// parameterized tests, so the result is a single path component: "SmallDisk-Full" gives
// "SmallDisk_Full".
std::string TestName() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "-" + info->name();
    std::replace_if(
        name.begin(), name.end(), [](unsigned char c) { return std::isalnum(c) == 0; }, '_');
    return name;
}

// Mounts made from now on are this process's own and go away with it, even when a test
// crashes before its TearDown. Where that is not allowed, TearDown alone unmounts.
void PrivateMounts() {
    // The static makes this happen once per process, however many tests ask. A new namespace still
    // shares mount events with the one it was copied from, hence the second call. It runs only if
    // unshare worked; otherwise it would change the propagation of the mounts everyone else uses.
    static const bool done = [] {
        return ::unshare(CLONE_NEWNS) == 0 &&
               ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
    }();
    (void)done;
}

// A tiny disk of its own: a 256 KiB tmpfs on a fresh folder, unmounted again in TearDown.
// Tests skip where mounting is not permitted.
class SmallDisk : public ::testing::Test {
  protected:
    // The folder must exist before it can be mounted on, and the namespace must be private before
    // the mount is made. The process id and test name keep test processes running side by side
    // apart.
    void SetUp() override {
        dir_ = fs::temp_directory_path() /
               ("brontavel-disk-" + std::to_string(::getpid()) + "-" + TestName());
        fs::create_directories(dir_);
        PrivateMounts();
        // The skip returns from SetUp with mounted_ still false. The test body is then not run,
        // but TearDown is, and it only removes the folder.
        if (::mount("tmpfs", dir_.c_str(), "tmpfs", 0, "size=256k") != 0)
            GTEST_SKIP() << "can't mount a small disk: " << std::strerror(errno);
        mounted_ = true;
    }
    // Unmounts before removing, since remove_all could delete nothing on a disk made read-only.
    // MNT_DETACH takes the mount away even if something still has a file open on it, and the error
    // code keeps a failed removal from throwing.
    void TearDown() override {
        if (mounted_) ::umount2(dir_.c_str(), MNT_DETACH);
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }

    std::string File(const std::string& name) const { return (dir_ / name).string(); }

    // Writes a filler file until not one more byte fits.
    void Fill() {
        int fd = ::open(File("filler").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        ASSERT_GE(fd, 0) << std::strerror(errno);
        std::vector<char> block(4096, 'f');
        // A write that stores even part of the block counts as progress and is repeated at the
        // same size. A failed one halves the size: 4096, 2048 and so on down to 1. Only when a
        // single byte is refused is the disk full to the last byte, leaving no gap for a small
        // write to slip into.
        std::size_t size = block.size();
        while (true) {
            if (::write(fd, block.data(), size) > 0) continue;
            if (size == 1) break;
            size /= 2;
        }
        ::close(fd);
    }
    void Free() { fs::remove(File("filler")); }

    // The kernel refuses this while a file on the disk is open for writing, so close any store
    // there first.
    bool RemountReadOnly() {
        return ::mount(nullptr, dir_.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0;
    }

    // Directory order is unspecified; sorting lets two listings be compared directly.
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(dir_))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    fs::path dir_;
    bool mounted_ = false;
};

// The store closes on return, so the file can be read, copied or locked by others straight
// afterwards.
void SeedStore(const std::string& path) {
    auto store = Store::OpenFile(path, {});
    store->SetInt("firstCoins", 1);
    store->SetInt("coins", 777);
    store->SetString("driver", "Ada");
}

// ---- A full disk -------------------------------------------------------------------------

TEST_F(SmallDisk, FullDiskDuringPlayKeepsTheValuesAndSavesThemOnceThereIsRoom) {
    const std::string path = File("store.db");
    Log log;
    auto store = Store::OpenFile(path, log.Sink());
    store->SetInt("coins", 100);
    ASSERT_TRUE(store->TakeNotices().empty());

    // The disk fills only after the store has opened and saved once, so the failure falls on
    // writes during play and not on the opening.
    Fill();
    // 64 KiB can't fit on a disk without a free byte, so this set is bound to fail. Its value must
    // still read back, from memory.
    const std::string big(64 * 1024, 'b');
    store->SetString("big", big);
    store->SetInt("coins", 200);
    EXPECT_EQ(store->GetString("big"), big);
    EXPECT_EQ(store->GetInt("coins"), 200);
    // At least one, because the test does not fix how many of the two sets are left waiting.
    EXPECT_GE(store->unsavedCount(), 1u);
    std::vector<std::string> notices = store->TakeNotices();
    ASSERT_EQ(notices.size(), 1u) << "told once, not once per failed write";
    EXPECT_TRUE(Has(notices[0], path) && Has(notices[0], "not being saved")) << notices[0];

    // A retry that fails and one more set while the disk is full must not bring a second notice;
    // the next one comes only when saving works again.
    store->RetryUnsaved();  // still full
    store->SetInt("laps", 1);
    EXPECT_TRUE(store->TakeNotices().empty());
    EXPECT_GE(store->unsavedCount(), 1u);

    Free();
    store->RetryUnsaved();
    EXPECT_EQ(store->unsavedCount(), 0u);
    notices = store->TakeNotices();
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_TRUE(Has(notices[0], path) && Has(notices[0], "saved again")) << notices[0];
    // Every message is also in the debug log.
    EXPECT_TRUE(std::any_of(log.lines.begin(), log.lines.end(),
                            [](const std::string& l) { return Has(l, "could not save \"big\""); }));

    // Closing first means the values below come from the file and not from the first store's
    // memory. They include "laps", which was set only while the disk was full.
    store.reset();
    auto reopened = Store::OpenFile(path, {});
    EXPECT_EQ(reopened->GetString("big"), big);
    EXPECT_EQ(reopened->GetInt("coins"), 200);
    EXPECT_EQ(reopened->GetInt("laps"), 1);
}

TEST_F(SmallDisk, FullDiskAtStartLeavesTheFileAloneAndPlaysWithItsValues) {
    const std::string path = File("store.db");
    SeedStore(path);
    // Taken before the disk fills and the store opens, so that it shows the file as the last good
    // session left it.
    const std::string bytes = ReadBytes(path);
    Fill();

    auto store = Store::OpenFile(path, {});
    EXPECT_EQ(store->GetInt("coins"), 777);
    EXPECT_EQ(store->GetString("driver"), "Ada");
    std::vector<std::string> notices = store->TakeNotices();
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_TRUE(Has(notices[0], path) && Has(notices[0], "not being saved")) << notices[0];
    store->SetInt("coins", 5);
    EXPECT_EQ(store->GetInt("coins"), 5);
    // Closed before the comparison, so that anything written on closing is covered too.
    store.reset();

    // Compared inside EXPECT_TRUE so that a failure doesn't print the whole binary file.
    EXPECT_TRUE(ReadBytes(path) == bytes) << "the save file was changed";
    for (const std::string& name : Names())
        EXPECT_FALSE(Has(name, "corrupt")) << name;
    Free();
    // 777 and not 5: the set made on the full disk lived only in that store's memory and went with
    // it.
    EXPECT_EQ(Store::OpenFile(path, {})->GetInt("coins"), 777);
}

// The runner goes on through a full disk: the game keeps the values, says so once on the
// standard error, and saves them when there is room again.
TEST_F(SmallDisk, RunnerGoesOnWhenTheDiskFillsDuringPlay) {
    const std::string path = File("store.db");
    const std::string big(60 * 1024, 'b');
    {
        Runner runner({.storePath = path});
        // Each call feeds one more script to the same running game and returns just what that
        // script put on standard error, so the notices can be counted stage by stage.
        auto run = [&](const std::string& script) {
            std::istringstream in(script);
            std::ostringstream out, err;
            EXPECT_EQ(runner.RunScript(in, out, err), 0) << err.str();
            return err.str();
        };
        EXPECT_EQ(run("set firstCoins int:1\nset coins int:10\n"), "");

        Fill();
        // Two values fail to save, three frames pass and a third value is set, yet one line is
        // expected for all of it.
        std::vector<std::string> told =
            Lines(run("set big str:" + big + "\nset coins int:20\nframes 3\nset laps int:2\n"));
        ASSERT_EQ(told.size(), 1u);
        EXPECT_EQ(told[0].rfind("brontavel: ", 0), 0u) << told[0];
        EXPECT_TRUE(Has(told[0], path) && Has(told[0], "not being saved")) << told[0];
        EXPECT_EQ(runner.runtime().store().GetInt("coins"), 20);
        EXPECT_TRUE(runner.runtime().log().Contains("could not save"));

        Free();
        // No set here: letting game time pass is enough for the waiting values to be tried again.
        told = Lines(run("wait 2\n"));
        ASSERT_EQ(told.size(), 1u);
        EXPECT_TRUE(Has(told[0], path) && Has(told[0], "saved again")) << told[0];
        EXPECT_EQ(runner.runtime().store().unsavedCount(), 0u);
        EXPECT_EQ(run("frames 70\n"), "");
    }
    // The block above has ended, so the runner and its store are gone before the file is opened
    // again.
    auto store = Store::OpenFile(path, {});
    EXPECT_EQ(store->GetString("big"), big);
    EXPECT_EQ(store->GetInt("coins"), 20);
    EXPECT_EQ(store->GetInt("laps"), 2);
}

// ---- A read-only disk --------------------------------------------------------------------

TEST_F(SmallDisk, ReadOnlyDiskPlaysWithTheSavedValuesAndSaysSoOnce) {
    const std::string path = File("store.db");
    SeedStore(path);
    const std::string bytes = ReadBytes(path);
    // Compared again at the end, to show that no journal, copy or other file appeared beside the
    // save file.
    const std::vector<std::string> names = Names();
    // Comes after seeding and after both snapshots; the seeding needs a writable disk.
    if (!RemountReadOnly()) GTEST_SKIP() << "can't make the disk read-only";

    Runner runner({.storePath = path});
    std::istringstream in("get coins\nset coins int:9\nget coins\nget driver\nframes 70\n");
    std::ostringstream out, err;
    EXPECT_EQ(runner.RunScript(in, out, err), 0);
    // The first value comes from the file, the second from memory after a set that could not be
    // saved. The driver's name shows that values not touched stay readable.
    EXPECT_EQ(out.str(), "coins=int:777\ncoins=int:9\ndriver=str:Ada\n");
    std::vector<std::string> told = Lines(err.str());
    ASSERT_EQ(told.size(), 1u) << err.str();
    EXPECT_TRUE(Has(told[0], "brontavel: ") && Has(told[0], path) &&
                Has(told[0], "not being saved"))
        << told[0];
    EXPECT_TRUE(ReadBytes(path) == bytes);
    EXPECT_EQ(Names(), names);
}

// At the prompt the notice shows in the game's output too, once, and once on standard error.
TEST(RunnerPrompt, SaysOnceThatProgressIsNotBeingSaved) {
    brontavel::testing::TempDir dir;
    const std::string path = dir.File("store.db");
    // A folder can't be opened as a database even by root, whom file permissions would not stop.
    // The inner folder makes it non-empty, and finding it still there at the end shows that
    // nothing cleared the path.
    fs::create_directories(path + "/inside");  // a folder where the save file should be
    RunnerOptions options{.storePath = path};
    options.headless = false;
    Runner runner(options);
    std::istringstream in("set coins int:3\nwait 3\nget coins\napp quit\n");
    std::ostringstream out, err;
    EXPECT_EQ(runner.Interactive(in, out, err), 0);
    const std::string notice = "brontavel: progress is not being saved: " + path;
    // Counts the places where the notice occurs, going on one character past each find, so a
    // repeat anywhere in the text shows as 2.
    auto count = [&](const std::string& text) {
        std::size_t n = 0;
        for (std::size_t at = text.find(notice); at != std::string::npos;
             at = text.find(notice, at + 1))
            ++n;
        return n;
    };
    EXPECT_EQ(count(out.str()), 1u) << out.str();
    EXPECT_EQ(count(err.str()), 1u) << err.str();
    EXPECT_TRUE(Has(out.str(), "coins=int:3"));
    // The debug log has the same message under the prefix "store: " where standard error has the
    // program's name.
    EXPECT_TRUE(runner.runtime().log().Contains("store: progress is not being saved: " + path));
    EXPECT_TRUE(fs::is_directory(path + "/inside"));
}

// ---- A save file that comes back ---------------------------------------------------------

// The game starts while a folder stands where the save file belongs (root can't open that
// either), plays a fresh game for a few seconds, and then the real file is put in its place.
// The progress saved in it survives, and the game shows it from then on.
TEST(RunnerSaveFile, ProgressThatCouldNotBeReadAtTheStartSurvivesItsComeback) {
    brontavel::testing::TempDir dir;
    const std::string path = dir.File("store.db");
    // Built under another name in the same folder, so that a plain rename can later put it in
    // place.
    const std::string saved = dir.File("saved.db");
    {
        auto store = Store::OpenFile(saved, {});
        for (const char* flag : {"Privacy", "firstCoins", "initialVol", "firtsCheck"})
            store->SetInt(flag, 1);
        store->SetInt("coins", 50000);
        store->SetInt("CarSelected", 5);
        store->SetString("classCar", "M");
        store->SetInt("unlockCar5", 1);
    }
    fs::create_directories(path + "/inside");

    auto runner = std::make_unique<Runner>(RunnerOptions{.storePath = path});
    // A caller that passes no `told` expects silence, and any line on standard error then fails
    // the test. Callers awaiting a notice pass a string to receive it.
    auto run = [&](const std::string& script, std::string* told = nullptr) {
        std::istringstream in(script);
        std::ostringstream out, err;
        EXPECT_EQ(runner->RunScript(in, out, err), 0) << err.str();
        if (told != nullptr) {
            *told = err.str();
        } else {
            EXPECT_EQ(err.str(), "");
        }
        return out.str();
    };
    std::string told;
    // A fresh game: no consent, so the menu goes straight on to driving.
    EXPECT_EQ(run("wait 3\nget coins\nget CarSelected\nautopilot on\nwait 3\n", &told),
              "coins=int:5000\nCarSelected=int:0\n");
    ASSERT_EQ(Lines(told).size(), 1u) << told;
    EXPECT_TRUE(Has(told, "brontavel: progress is not being saved: " + path)) << told;
    EXPECT_TRUE(fs::is_directory(path + "/inside"));

    // The folder has to go first, as a file can't be renamed over a directory.
    fs::remove_all(path);
    fs::rename(saved, path);
    run("wait 2\n", &told);
    ASSERT_EQ(Lines(told).size(), 1u) << told;
    EXPECT_TRUE(Has(told, "brontavel: progress is being saved again to " + path)) << told;
    // The prefix "brontavel: " is 11 characters long; cutting it off leaves the message as the log
    // has it after "store: ".
    EXPECT_TRUE(runner->runtime().log().Contains("store: " + Lines(told)[0].substr(11)));
    // The file wins over the session: 50000 replaces the 5000 the fresh game had, and car 5
    // replaces car 0. Values held in memory since the start must not be written over the saved
    // ones.
    EXPECT_EQ(run("get coins\nget CarSelected\nget unlockCar5\n"),
              "coins=int:50000\nCarSelected=int:5\nunlockCar5=int:1\n");

    // Back in the garage, which reads the store as it opens: the saved balance and car.
    EXPECT_EQ(run("autopilot off\nclick backGarage\nwait 2\nclick ClickGarage\nwait 1\n"
                  "text TextCoins\nfind Car5\n"),
              "TextCoins: \"$ 50000\"\nCar5 active\n");
    runner.reset();

    auto store = Store::OpenFile(path, {});
    EXPECT_EQ(store->GetInt("coins"), 50000);
    EXPECT_EQ(store->GetInt("CarSelected"), 5);
    EXPECT_EQ(store->GetInt("unlockCar5"), 1);
}

// ---- Another process ---------------------------------------------------------------------

// A second process that holds the save file: `hold` runs in a forked child and returns what
// keeps the file held (nothing when it failed); the child lets go at Release().
class OtherProcess {
  public:
    // Two pipes link the processes: the child reports on `ready` whether it holds the file, then
    // waits on `release`. The constructor returns only once that report is in, so held() is
    // settled from then on. If a pipe can't be made, nothing is forked and held() stays false.
    explicit OtherProcess(const std::function<std::shared_ptr<void>()>& hold) {
        int ready[2], release[2];
        // Close-on-exec keeps programs started by a test from inheriting the write end of
        // `release`. With a copy open elsewhere, closing it here would not wake the child.
        if (::pipe2(ready, O_CLOEXEC) != 0 || ::pipe2(release, O_CLOEXEC) != 0) return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(ready[0]);
            ::close(release[1]);
            // Runs after the fork so that the file is opened, and its locks taken, by the child
            // and not by the test's own process.
            std::shared_ptr<void> held = hold();
            char c = held ? 'y' : 'n';
            if (::write(ready[1], &c, 1) != 1) ::_exit(1);
            // Nothing is ever sent: the read blocks until the parent's end closes and then returns
            // 0. That also happens if the parent dies, so the child can't linger. It depends on
            // the child having closed its own copy of the write end.
            while (::read(release[0], &c, 1) > 0) {
            }
            // _exit runs no destructors, so the hold has to be dropped by hand. _exit itself keeps
            // the child from returning into the test framework.
            held.reset();
            ::_exit(0);
        }
        ::close(ready[1]);
        ::close(release[0]);
        release_ = release[1];
        char c = 0;
        // Blocks until the child answers. If it dies first, the read returns 0, because the parent
        // has closed its own write end, and held_ becomes false.
        held_ = pid_ > 0 && ::read(ready[0], &c, 1) == 1 && c == 'y';
        ::close(ready[0]);
    }
    ~OtherProcess() { Release(); }
    // A copy would close the same descriptor and wait for the same child a second time.
    OtherProcess(const OtherProcess&) = delete;
    OtherProcess& operator=(const OtherProcess&) = delete;

    bool held() const { return held_; }
    // Closing wakes the child and waitpid then sees it out, so the file is free once this returns;
    // waiting first would never end. Later calls do nothing, which lets the destructor follow an
    // explicit Release().
    void Release() {
        if (release_ < 0) return;
        ::close(release_);
        release_ = -1;
        int status = 0;
        // A pid of -1 would make waitpid wait for any child at all.
        if (pid_ > 0) ::waitpid(pid_, &status, 0);
    }

  private:
    pid_t pid_ = -1;
    int release_ = -1;
    bool held_ = false;
};

// Another copy of the game: the store open, as the game holds it while it runs.
std::shared_ptr<void> HoldAsTheGame(const std::string& path) {
    // The pointer to void still carries the Store's own deleter, so dropping it closes the store
    // properly. The sink discards what the store logs.
    return std::shared_ptr<Store>(Store::OpenFile(path, [](const std::string&) {}));
}

// Another program in the middle of a write to the file.
std::shared_ptr<void> HoldWriteTransaction(const std::string& path) {
    sqlite3* db = nullptr;
    // BEGIN IMMEDIATE takes the write lock at once, where a plain BEGIN would wait for the first
    // write. SQLite usually hands back a handle even when opening fails, so it is closed on both
    // paths.
    if (sqlite3_open(path.c_str(), &db) != SQLITE_OK ||
        sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return nullptr;
    }
    return std::shared_ptr<sqlite3>(db, [](sqlite3* held) {
        sqlite3_exec(held, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(held);
    });
}

TEST(StoreProcesses, WriterHoldingTheFileDelaysSetsUntilItLetsGo) {
    brontavel::testing::TempDir dir;
    const std::string path = dir.File("store.db");
    auto store = Store::OpenFile(path, {});
    // Saved before the other process takes the lock, so only the later value has to wait.
    store->SetInt("coins", 1);

    OtherProcess writer([&] { return HoldWriteTransaction(path); });
    ASSERT_TRUE(writer.held());
    store->SetInt("coins", 2);
    EXPECT_EQ(store->GetInt("coins"), 2);
    EXPECT_EQ(store->unsavedCount(), 1u);
    std::vector<std::string> notices = store->TakeNotices();
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_TRUE(Has(notices[0], path)) << notices[0];

    writer.Release();
    store->SetInt("laps", 3);  // the next set takes the waiting value along
    EXPECT_EQ(store->unsavedCount(), 0u);
    notices = store->TakeNotices();
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_TRUE(Has(notices[0], "saved again")) << notices[0];

    store.reset();
    auto reopened = Store::OpenFile(path, {});
    EXPECT_EQ(reopened->GetInt("coins"), 2);
    EXPECT_EQ(reopened->GetInt("laps"), 3);
}

// The holders are plain function pointers, so one test body serves both cases.
struct HolderCase {
    const char* name;
    std::shared_ptr<void> (*hold)(const std::string& path);
};

class GameRefusesToStart : public ::testing::TestWithParam<HolderCase> {};

TEST_P(GameRefusesToStart, WhileAnotherProcessHoldsTheStore) {
    brontavel::testing::TempDir dir;
    const std::string path = dir.File("store.db");
    SeedStore(path);
    const std::string bytes = ReadBytes(path);

    OtherProcess other([&] { return GetParam().hold(path); });
    ASSERT_TRUE(other.held());
    // Standard error is merged into the output, and the script ends in a get. Had any of it run,
    // the value would show beside the refusal, so the exact match also proves that nothing was
    // played.
    auto [status, output] = brontavel::testing::RunCommand(
        std::string(BRONTAVEL_EXE) + " --headless --script - --store '" + path +
        "' 2>&1 <<'EOF'\nset coins int:1\nwait 1\nget coins\nEOF\n");
    // The exit code means something only if the program ended by itself and not by a signal.
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 3) << output;
    EXPECT_EQ(output, "brontavel: " + path + " is in use by another process\n");
    other.Release();

    EXPECT_TRUE(ReadBytes(path) == bytes);
    EXPECT_FALSE(fs::exists(path + ".corrupt-1"));
    // Still the seeded 777, not the 1 the refused script would have set.
    EXPECT_EQ(Store::OpenFile(path, {})->GetInt("coins"), 777);
}

INSTANTIATE_TEST_SUITE_P(Holders, GameRefusesToStart,
                         ::testing::Values(HolderCase{"AnotherCopyOfTheGame", HoldAsTheGame},
                                           HolderCase{"AWriteTransaction", HoldWriteTransaction}),
                         [](const auto& param_info) { return param_info.param.name; });

// The runner itself refuses too, and runs nothing.
TEST(StoreProcesses, RunnerRefusesAStoreInUseWithCodeThree) {
    brontavel::testing::TempDir dir;
    const std::string path = dir.File("store.db");
    OtherProcess other([&] { return HoldAsTheGame(path); });
    ASSERT_TRUE(other.held());

    Runner runner({.storePath = path});
    // refusal() gives the bare message; the program's name is put in front only when it is
    // printed.
    EXPECT_EQ(runner.refusal(), path + " is in use by another process");
    std::istringstream in("set coins int:1\nget coins\n");
    std::ostringstream out, err;
    EXPECT_EQ(runner.RunScript(in, out, err), 3);
    EXPECT_EQ(out.str(), "");
    EXPECT_EQ(err.str(), "brontavel: " + path + " is in use by another process\n");
}

// ---- Files beside the save file ----------------------------------------------------------

TEST(RunnerSaveFolder, AnalyticsOutboxIsWrittenBesideTheStoreAfterConsent) {
    brontavel::testing::TempDir dir;
    // The "save" folder is not made by the test, so the runner has to create it for both files.
    const std::string path = dir.File("save/store.db");
    const std::string outbox = dir.File("save/analytics-outbox.jsonl");
    Runner runner({.storePath = path});
    std::istringstream in("wait 1\nclick aceptPrivacy\nwait 2\nevents\n");
    std::ostringstream out, err;
    ASSERT_EQ(runner.RunScript(in, out, err), 0) << err.str();
    ASSERT_TRUE(Has(out.str(), "event paid_ad_impression")) << out.str();

    ASSERT_TRUE(fs::is_regular_file(outbox));
    std::vector<std::string> lines = Lines(ReadBytes(outbox));
    ASSERT_FALSE(lines.empty());
    for (const std::string& line : lines)
        EXPECT_EQ(line.rfind("{\"name\":", 0), 0u) << line;
    // Lines are in the order of the events, so the first one shows what was recorded first.
    EXPECT_TRUE(Has(lines[0], "\"paid_ad_impression\"")) << lines[0];
    // Nothing was collected before the consent.
    for (const std::string& line : lines)
        EXPECT_FALSE(Has(line, "\"Phone\"")) << line;
}

TEST(RunnerSaveFolder, MemoryStoreHasNoSaveFolder) {
    Runner runner({.storePath = ":memory:"});
    EXPECT_TRUE(runner.runtime().saveDir().empty());
}

}  // namespace
