// Set latency of the store against a bare prepared SQLite upsert of the same row, and the cost
// of the per-frame retry when nothing is unsaved.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "engine/store.h"

namespace {

namespace fs = std::filesystem;

// A database path in a fresh directory that is removed again afterwards.
class TempDb {
  public:
    // The process id in the name keeps runs at the same time apart, and the first remove_all
    // clears what an earlier process with the same id left.
    explicit TempDb(const char* name) {
        dir_ = fs::temp_directory_path() /
               ("brontavel-bench-" + std::to_string(::getpid()) + "-" + name);
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    ~TempDb() {
        // The overload with an error code does not throw, so a failed removal cannot end the
        // program from a destructor.
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    // A copy would remove the directory while the other object still used it.
    TempDb(const TempDb&) = delete;
    TempDb& operator=(const TempDb&) = delete;

    std::string Path() const { return (dir_ / "store.db").string(); }

  private:
    fs::path dir_;
};

// An error marks the benchmark as skipped but does not return from the caller, which goes on to
// its next statement.
void Exec(benchmark::State& state, sqlite3* db, const char* sql) {
    if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK) {
        state.SkipWithError(sqlite3_errmsg(db));
    }
}

void BM_BareSqliteUpsert(benchmark::State& state) {
    TempDb temp("bare");
    sqlite3* db = nullptr;
    if (sqlite3_open(temp.Path().c_str(), &db) != SQLITE_OK) {
        state.SkipWithError("open failed");
        // sqlite3_open usually hands back a handle even when it fails, and that handle must still
        // be closed.
        sqlite3_close(db);
        return;
    }
    // In WAL mode with NORMAL sync, a commit does not wait for the disk each time, so the loop
    // mostly times SQLite's own work.
    Exec(state, db, "PRAGMA journal_mode = WAL");
    Exec(state, db, "PRAGMA synchronous = NORMAL");
    Exec(state, db,
         "CREATE TABLE kv (key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value) "
         "WITHOUT ROWID");
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v3(db,
                       "INSERT INTO kv (key, type, value) VALUES (?1, ?2, ?3) "
                       "ON CONFLICT (key) DO UPDATE SET type = excluded.type, value = "
                       "excluded.value",
                       -1, SQLITE_PREPARE_PERSISTENT, &stmt, nullptr);
    const std::string key = "options.volume";
    std::int32_t value = 0;
    for (auto _ : state) {
        // Flips between 1 and 0, so each upsert changes the row.
        value ^= 1;
        // SQLITE_STATIC makes no copy of the text, which holds because `key` outlives the
        // statement.
        sqlite3_bind_text(stmt, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        sqlite3_bind_int(stmt, 2, 1);
        sqlite3_bind_int(stmt, 3, value);
        if (sqlite3_step(stmt) != SQLITE_DONE) state.SkipWithError(sqlite3_errmsg(db));
        // A statement that has been stepped must be reset before it can take new bindings.
        sqlite3_reset(stmt);
    }
    sqlite3_finalize(stmt);
    sqlite3_close(db);
}
BENCHMARK(BM_BareSqliteUpsert);

void BM_StoreSetInt(benchmark::State& state) {
    TempDb temp("store");
    // SetInt's result is not looked at here; a failure arrives through the log callback and is
    // reported after the loop, outside the timing.
    bool failed = false;
    auto store = engine::Store::OpenFile(temp.Path(), [&](const std::string&) { failed = true; });
    const std::string key = "options.volume";
    std::int32_t value = 0;
    for (auto _ : state) {
        value ^= 1;
        store->SetInt(key, value);
    }
    if (failed) state.SkipWithError("the store logged a failure");
}
BENCHMARK(BM_StoreSetInt);

// The frame-end retry when every value is saved: what each frame of play pays for it.
void BM_StoreRetryWithNothingUnsaved(benchmark::State& state) {
    TempDb temp("retry");
    auto store = engine::Store::OpenFile(temp.Path(), [](const std::string&) {});
    store->SetInt("coins", 5000);
    for (auto _ : state) {
        store->RetryUnsaved();
        benchmark::DoNotOptimize(store->unsavedCount());
    }
    if (store->unsavedCount() != 0) state.SkipWithError("a value is unsaved");
}
BENCHMARK(BM_StoreRetryWithNothingUnsaved);

}  // namespace
