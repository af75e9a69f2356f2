#include "engine/store.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <set>
#include <system_error>
#include <utility>

namespace engine {

// ---- Cache -------------------------------------------------------------------------------

const StoredValue* Store::Find(std::string_view key) const {
    auto it = entries_.find(key);
    return it == entries_.end() ? nullptr : &it->second;
}

void Store::Seed(std::string key, StoredValue value) {
    entries_.insert_or_assign(std::move(key), std::move(value));
}

void Store::Set(std::string_view key, StoredValue value) {
    auto it = entries_.find(key);
    if (it == entries_.end()) {
        it = entries_.emplace(std::string(key), std::move(value)).first;
    } else {
        it->second = std::move(value);
    }
    Persist(it->first, it->second);
}

std::int32_t Store::GetInt(std::string_view key, std::int32_t fallback) const {
    const StoredValue* v = Find(key);
    return v != nullptr && v->type == ValueType::Int ? v->i : fallback;
}

float Store::GetFloat(std::string_view key, float fallback) const {
    const StoredValue* v = Find(key);
    return v != nullptr && v->type == ValueType::Float ? v->f : fallback;
}

std::string Store::GetString(std::string_view key, const std::string& fallback) const {
    const StoredValue* v = Find(key);
    return v != nullptr && v->type == ValueType::String ? v->s : fallback;
}

void Store::SetInt(std::string_view key, std::int32_t value) {
    StoredValue v;
    v.type = ValueType::Int;
    v.i = value;
    Set(key, std::move(v));
}

void Store::SetFloat(std::string_view key, float value) {
    StoredValue v;
    v.type = ValueType::Float;
    v.f = value;
    Set(key, std::move(v));
}

void Store::SetString(std::string_view key, std::string_view value) {
    StoredValue v;
    v.type = ValueType::String;
    v.s = std::string(value);
    Set(key, std::move(v));
}

std::optional<StoredValue> Store::Peek(std::string_view key) const {
    const StoredValue* v = Find(key);
    if (v == nullptr) return std::nullopt;
    return *v;
}

std::vector<std::string> Store::TakeNotices() {
    std::vector<std::string> out;
    out.swap(notices_);
    return out;
}

std::vector<std::string> Store::Keys() const {
    std::vector<std::string> keys;
    keys.reserve(entries_.size());
    for (const auto& entry : entries_)
        keys.push_back(entry.first);
    return keys;
}

namespace {

class MemoryStore final : public Store {
  protected:
    void Persist(std::string_view, const StoredValue&) override {}
};

// What stands in for a file that another process holds: empty, and writes nowhere.
class InUseStore final : public Store {
  public:
    InUseStore(const std::string& path, const Store::LogSink& log) {
        std::string notice = path + " is in use by another process";
        log("store: " + notice + "; nothing is read from it or written to it");
        Notify(std::move(notice));
    }
    bool inUse() const override { return true; }

  protected:
    void Persist(std::string_view, const StoredValue&) override {}
};

// ---- SQLite backing ----------------------------------------------------------------------

// One row per key. The type codes are what is on disk: never renumber them.
constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS kv ("
    "key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value) WITHOUT ROWID";
constexpr const char* kUpsert =
    "INSERT INTO kv (key, type, value) VALUES (?1, ?2, ?3) "
    "ON CONFLICT (key) DO UPDATE SET type = excluded.type, value = excluded.value";
constexpr const char* kSelectAll = "SELECT key, type, value FROM kv";
constexpr const char* kColumns = "SELECT name, pk FROM pragma_table_info('kv') ORDER BY cid";

constexpr int kTypeInt = 1;
constexpr int kTypeFloat = 2;
constexpr int kTypeString = 3;

int TypeCode(ValueType type) {
    switch (type) {
        case ValueType::Int:
            return kTypeInt;
        case ValueType::Float:
            return kTypeFloat;
        case ValueType::String:
            return kTypeString;
    }
    return 0;
}

struct DbCloser {
    void operator()(sqlite3* db) const { sqlite3_close(db); }
};
struct StmtFinalizer {
    void operator()(sqlite3_stmt* stmt) const { sqlite3_finalize(stmt); }
};
using DbPtr = std::unique_ptr<sqlite3, DbCloser>;
using StmtPtr = std::unique_ptr<sqlite3_stmt, StmtFinalizer>;

// Keys may hold any bytes; keep log lines on one line and readable.
std::string Printable(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 2);
    out += '"';
    for (char c : text) {
        auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7f || c == '"' || c == '\\') {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02x", byte);
            out += buf;
        } else {
            out += c;
        }
    }
    out += '"';
    return out;
}

// Why an open failed. Only a file that is not a database or is corrupt may be moved aside;
// one that another process holds is not touched; anything else is left as it is.
enum class Failure { Corrupt, Busy, Other };

struct OpenError {
    std::string reason;
    Failure kind = Failure::Other;
};

OpenError ErrorFrom(sqlite3* db, int rc) {
    OpenError error;
    error.reason = db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    switch (rc & 0xff) {
        case SQLITE_NOTADB:
        case SQLITE_CORRUPT:
            error.kind = Failure::Corrupt;
            break;
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
            error.kind = Failure::Busy;
            break;
        default:
            break;
    }
    return error;
}

// A path as the file part of an SQLite URI.
std::string UriPath(const std::string& path) {
    std::string out;
    for (char c : path) {
        auto byte = static_cast<unsigned char>(c);
        if (std::isalnum(byte) != 0 || c == '/' || c == '-' || c == '.' || c == '_' || c == '~') {
            out += c;
        } else {
            char buf[4];
            std::snprintf(buf, sizeof buf, "%%%02X", byte);
            out += buf;
        }
    }
    return out;
}

// True for an SQLite file, an empty file and for anything that isn't a readable file.
bool HasDatabaseHeader(const std::string& path) {
    static constexpr char kHeader[] = "SQLite format 3";  // with its '\0', 16 bytes
    std::ifstream in(path, std::ios::binary);
    if (!in) return true;
    char head[sizeof kHeader] = {};
    in.read(head, sizeof head);
    if (in.gcount() == 0) return true;
    return in.gcount() == sizeof head && std::memcmp(head, kHeader, sizeof head) == 0;
}

// How long a statement waits for another process's write lock: longer while opening (a
// program finishing a short write), short in play, where a set must not stall a frame.
constexpr int kOpenBusyMs = 250;
constexpr int kPlayBusyMs = 50;

class FileStore final : public Store {
  public:
    FileStore(std::string path, Store::LogSink log)
        : path_(std::move(path)), log_(std::move(log)) {}

    ~FileStore() override {
        // A last try for values whose save failed; nothing may be logged any more.
        if (db_ && !unsaved_.empty()) WriteUnsaved();
        upsert_.reset();
        db_.reset();
        if (lockFd_ >= 0) ::close(lockFd_);
    }

    enum class Lock { Taken, Held, Unavailable };

    // Our own lock on "<path>.lock", held while this store lives, so that a second copy of the
    // game sees at once that the file is in use. Where no lock file can be made (a read-only
    // folder) the store goes on without it.
    Lock TakeLock() {
        const std::string lock = path_ + ".lock";
        int fd = ::open(lock.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        if (fd < 0) fd = ::open(lock.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) return Lock::Unavailable;
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            int error = errno;
            ::close(fd);
            return error == EWOULDBLOCK ? Lock::Held : Lock::Unavailable;
        }
        lockFd_ = fd;
        return Lock::Taken;
    }

    // Opens, checks and loads the file; on failure leaves nothing open and nothing loaded.
    std::optional<OpenError> Open() {
        if (auto error = Connect()) return error;
        if (auto error = LoadAll()) return error;
        readFile_ = true;
        return std::nullopt;
    }

    // The file can't be written: play on from memory, with its values where they can be read.
    void PlayFromMemory(const std::string& why, bool read) {
        upsert_.reset();
        db_.reset();
        const bool loaded = read && LoadReadOnly();
        readFile_ = loaded;
        NotSaving("progress is not being saved: " + path_ + " can't be used (" + why + ")" +
                  (loaded ? "; playing with the values saved in it" : ""));
    }

    // A notice for the player, also in the log.
    void Tell(const std::string& notice) {
        log_("store: " + notice);
        Notify(notice);
    }

    void RetryUnsaved() override {
        if (unsaved_.empty()) return;
        if (!db_) {
            if (Connect()) return;
            if (!readFile_) {
                ReadBack();
                return;
            }
        }
        if (WriteUnsaved()) SavedAgain();
    }

    std::size_t unsavedCount() const override { return unsaved_.size(); }

  protected:
    void Persist(std::string_view key, const StoredValue& value) override {
        if (!db_) {  // playing from memory; the player was told at the start
            unsaved_.emplace(key);
            return;
        }
        if (std::optional<std::string> error = Write(key, value)) {
            unsaved_.emplace(key);
            log_("store: could not save " + Printable(key) + " to " + path_ + ": " + *error);
            NotSaving("progress is not being saved: " + path_ + " can't be written (" + *error +
                      "); trying again");
            return;
        }
        if (auto it = unsaved_.find(key); it != unsaved_.end()) unsaved_.erase(it);
        // A write went through: the ones that failed before may go through now too.
        if (unsaved_.empty() || WriteUnsaved()) SavedAgain();
    }

  private:
    // Opens and checks the file and makes it ready for sets, without reading the values.
    std::optional<OpenError> Connect() {
        // SQLite would already rewrite a stale -wal/-shm next to a file that isn't a database
        // at all; the header test keeps those as they were for the move.
        if (!HasDatabaseHeader(path_)) return OpenError{"not an SQLite database", Failure::Corrupt};

        sqlite3* raw = nullptr;
        int rc = sqlite3_open_v2(path_.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                                 nullptr);
        db_.reset(raw);
        if (rc != SQLITE_OK) return Fail(rc);
        sqlite3_busy_timeout(db_.get(), kOpenBusyMs);

        // Read-only checks first, so a file that gets moved aside is moved as it was found.
        std::string check;
        if (auto error = QueryText("PRAGMA quick_check", check)) return error;
        if (check != "ok") {
            db_.reset();
            return OpenError{"integrity check failed: " + check, Failure::Corrupt};
        }
        if (auto error = CheckColumns()) return error;
        if (sqlite3_db_readonly(db_.get(), "main") == 1) {
            db_.reset();
            return OpenError{"the file is read-only", Failure::Other};
        }

        // WAL with synchronous=NORMAL: a commit is in the WAL file (the OS page cache) before
        // the set returns, so a killed process loses nothing; only a power cut can drop the
        // last few sets, and even then the file stays consistent. FULL would add an fsync to
        // every set for that one case.
        std::string mode;
        if (auto error = QueryText("PRAGMA journal_mode = WAL", mode)) return error;
        if (mode != "wal") {
            log_("store: " + path_ + " can't use WAL (journal mode is " + mode +
                 "); sets are still written at once");
        }
        if (auto error = Exec("PRAGMA synchronous = NORMAL")) return error;
        if (auto error = Exec(kCreateTable)) return error;
        // The write lock, taken and given back: a program in the middle of a write holds it.
        if (auto error = Exec("BEGIN IMMEDIATE")) return error;
        if (auto error = Exec("COMMIT")) return error;
        if (auto error = Prepare(kUpsert, SQLITE_PREPARE_PERSISTENT, upsert_)) return error;
        sqlite3_busy_timeout(db_.get(), kPlayBusyMs);
        return std::nullopt;
    }

    // Reads the values without writing to the file: a plain read-only open, and where that
    // can't work (a WAL file whose -shm can't be made) the file read as immutable.
    bool LoadReadOnly() {
        for (bool immutable : {false, true}) {
            const std::string name =
                immutable ? "file:" + UriPath(path_) + "?mode=ro&immutable=1" : path_;
            const int flags = SQLITE_OPEN_READONLY | (immutable ? SQLITE_OPEN_URI : 0);
            sqlite3* raw = nullptr;
            int rc = sqlite3_open_v2(name.c_str(), &raw, flags, nullptr);
            db_.reset(raw);
            bool loaded = rc == SQLITE_OK && !CheckColumns() && !LoadAll();
            db_.reset();
            if (loaded) return true;
        }
        return false;
    }

    // The file can be opened at last, but this run has never read it: the sets so far were
    // made on a fresh game's values. What the file holds wins over them and nothing is written
    // before it was read; only the keys the file lacks are written from this run.
    void ReadBack() {
        std::vector<std::pair<std::string, StoredValue>> rows;
        if (ReadRows(rows)) return;  // closed again; the next retry tries once more
        readFile_ = true;
        for (auto& [key, value] : rows) {
            if (auto it = unsaved_.find(key); it != unsaved_.end()) unsaved_.erase(it);
            Seed(std::move(key), std::move(value));
        }
        if (rows.empty()) {
            if (WriteUnsaved()) SavedAgain();
            return;
        }
        if (WriteUnsaved()) {
            notSaving_ = false;
            Tell("progress is being saved again to " + path_ +
                 "; it can be read again, and the progress saved in it replaces what this run "
                 "played without it");
        } else {
            Tell("progress saved in " + path_ +
                 " can be read again and replaces what this run played without it; it is not "
                 "being saved yet");
        }
    }

    // Writes one value; the reason when it failed.
    std::optional<std::string> Write(std::string_view key, const StoredValue& value) {
        sqlite3_stmt* stmt = upsert_.get();
        // An empty view may have no data pointer, and a null pointer would bind NULL.
        const char* key_data = key.data() != nullptr ? key.data() : "";
        int rc = sqlite3_bind_text64(stmt, 1, key_data, key.size(), SQLITE_STATIC, SQLITE_UTF8);
        if (rc == SQLITE_OK) rc = sqlite3_bind_int(stmt, 2, TypeCode(value.type));
        if (rc == SQLITE_OK) rc = BindValue(stmt, value);
        if (rc == SQLITE_OK) rc = sqlite3_step(stmt);
        std::optional<std::string> error;
        if (rc != SQLITE_DONE) error = sqlite3_errmsg(db_.get());
        sqlite3_reset(stmt);
        sqlite3_clear_bindings(stmt);
        return error;
    }

    // Writes every unsaved value in one transaction; true when they are all on disk now.
    bool WriteUnsaved() {
        if (!db_) return false;
        bool ok =
            sqlite3_exec(db_.get(), "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
        for (auto it = unsaved_.begin(); ok && it != unsaved_.end(); ++it) {
            const StoredValue* value = Find(*it);
            ok = value == nullptr || !Write(*it, *value);
        }
        ok = ok && sqlite3_exec(db_.get(), "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
        if (!ok) {
            if (sqlite3_get_autocommit(db_.get()) == 0)
                sqlite3_exec(db_.get(), "ROLLBACK", nullptr, nullptr, nullptr);
            return false;
        }
        unsaved_.clear();
        return true;
    }

    // The player hears once that progress is not being saved, and once that it is again.
    void NotSaving(const std::string& notice) {
        if (notSaving_) return;
        notSaving_ = true;
        Tell(notice);
    }
    void SavedAgain() {
        if (!notSaving_) return;
        notSaving_ = false;
        Tell("progress is being saved again to " + path_);
    }

    static int BindValue(sqlite3_stmt* stmt, const StoredValue& value) {
        switch (value.type) {
            case ValueType::Int:
                return sqlite3_bind_int(stmt, 3, value.i);
            case ValueType::Float:
                // SQLite stores a NaN as NULL; ReadValue turns that back into NaN.
                return sqlite3_bind_double(stmt, 3, static_cast<double>(value.f));
            case ValueType::String: {
                const char* data = value.s.data();
                return sqlite3_bind_text64(stmt, 3, data, value.s.size(), SQLITE_STATIC,
                                           SQLITE_UTF8);
            }
        }
        return SQLITE_MISUSE;
    }

    std::optional<OpenError> Fail(int rc) {
        OpenError error = ErrorFrom(db_.get(), rc);
        upsert_.reset();
        db_.reset();
        return error;
    }

    std::optional<OpenError> Exec(const char* sql) {
        int rc = sqlite3_exec(db_.get(), sql, nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) return Fail(rc);
        return std::nullopt;
    }

    std::optional<OpenError> Prepare(const char* sql, unsigned flags, StmtPtr& out) {
        sqlite3_stmt* raw = nullptr;
        int rc = sqlite3_prepare_v3(db_.get(), sql, -1, flags, &raw, nullptr);
        out.reset(raw);
        if (rc != SQLITE_OK) return Fail(rc);
        return std::nullopt;
    }

    // Runs a statement that answers with one text row.
    std::optional<OpenError> QueryText(const char* sql, std::string& out) {
        StmtPtr stmt;
        if (auto error = Prepare(sql, 0, stmt)) return error;
        int rc = sqlite3_step(stmt.get());
        if (rc != SQLITE_ROW) {
            stmt.reset();
            return Fail(rc == SQLITE_DONE ? SQLITE_ERROR : rc);
        }
        const unsigned char* text = sqlite3_column_text(stmt.get(), 0);
        out = text != nullptr ? reinterpret_cast<const char*>(text) : "";
        return std::nullopt;
    }

    std::optional<OpenError> CheckColumns() {
        StmtPtr stmt;
        if (auto error = Prepare(kColumns, 0, stmt)) return error;
        std::string shape;
        int rc;
        while ((rc = sqlite3_step(stmt.get())) == SQLITE_ROW) {
            const unsigned char* name = sqlite3_column_text(stmt.get(), 0);
            if (!shape.empty()) shape += ", ";
            shape += name != nullptr ? reinterpret_cast<const char*>(name) : "";
            if (sqlite3_column_int(stmt.get(), 1) != 0) shape += " (key)";
        }
        if (rc != SQLITE_DONE) {
            stmt.reset();
            return Fail(rc);
        }
        // No columns: the table isn't there yet.
        if (!shape.empty() && shape != "key (key), type, value") {
            stmt.reset();
            db_.reset();
            return OpenError{"table kv has the wrong columns: " + shape, Failure::Corrupt};
        }
        return std::nullopt;
    }

    std::optional<OpenError> LoadAll() {
        std::vector<std::pair<std::string, StoredValue>> rows;
        if (auto error = ReadRows(rows)) return error;
        for (auto& [key, value] : rows)
            Seed(std::move(key), std::move(value));
        return std::nullopt;
    }

    // Every row the file holds with a known type and value, without touching the cache.
    std::optional<OpenError> ReadRows(std::vector<std::pair<std::string, StoredValue>>& rows) {
        StmtPtr stmt;
        if (auto error = Prepare(kSelectAll, 0, stmt)) return error;
        int skipped = 0;
        int rc;
        while ((rc = sqlite3_step(stmt.get())) == SQLITE_ROW) {
            sqlite3_stmt* row = stmt.get();
            auto key_text = reinterpret_cast<const char*>(sqlite3_column_text(row, 0));
            std::string key(key_text != nullptr ? key_text : "",
                            static_cast<std::size_t>(sqlite3_column_bytes(row, 0)));
            if (auto value = ReadValue(row)) {
                rows.emplace_back(std::move(key), std::move(*value));
            } else {
                ++skipped;
            }
        }
        if (rc != SQLITE_DONE) {
            stmt.reset();
            return Fail(rc);
        }
        if (skipped > 0) {
            log_("store: " + path_ + ": skipped " + std::to_string(skipped) +
                 " entries with an unknown type or value");
        }
        return std::nullopt;
    }

    static std::optional<StoredValue> ReadValue(sqlite3_stmt* row) {
        StoredValue v;
        int storage = sqlite3_column_type(row, 2);
        switch (sqlite3_column_int(row, 1)) {
            case kTypeInt: {
                if (storage != SQLITE_INTEGER) return std::nullopt;
                sqlite3_int64 i = sqlite3_column_int64(row, 2);
                if (i < std::numeric_limits<std::int32_t>::min() ||
                    i > std::numeric_limits<std::int32_t>::max()) {
                    return std::nullopt;
                }
                v.type = ValueType::Int;
                v.i = static_cast<std::int32_t>(i);
                return v;
            }
            case kTypeFloat: {
                v.type = ValueType::Float;
                if (storage == SQLITE_NULL) {
                    v.f = std::numeric_limits<float>::quiet_NaN();
                    return v;
                }
                if (storage != SQLITE_FLOAT) return std::nullopt;
                double d = sqlite3_column_double(row, 2);
                if (std::isfinite(d) && std::fabs(d) > std::numeric_limits<float>::max()) {
                    return std::nullopt;
                }
                v.f = static_cast<float>(d);
                return v;
            }
            case kTypeString: {
                if (storage != SQLITE_TEXT) return std::nullopt;
                auto text = reinterpret_cast<const char*>(sqlite3_column_text(row, 2));
                v.type = ValueType::String;
                v.s.assign(text != nullptr ? text : "",
                           static_cast<std::size_t>(sqlite3_column_bytes(row, 2)));
                return v;
            }
            default:
                return std::nullopt;
        }
    }

    std::string path_;
    Store::LogSink log_;
    DbPtr db_;        // none while playing from memory
    StmtPtr upsert_;  // declared after db_, so finalized before the close
    std::set<std::string, std::less<>> unsaved_;
    bool notSaving_ = false;
    bool readFile_ = false;  // this run holds the file's values: read at the open or since
    int lockFd_ = -1;
};

bool Exists(const std::filesystem::path& path) {
    std::error_code ec;
    return std::filesystem::exists(std::filesystem::symlink_status(path, ec));
}

// Renames the file and its WAL companions to "<path>.corrupt-<N>", N the first free number.
// Returns the new name, or an empty string with `error` set.
std::string MoveAside(const std::string& path, std::string& error) {
    static constexpr const char* kCompanions[] = {"-wal", "-shm", "-journal"};
    if (!Exists(path)) {
        error = "nothing at that path";
        return {};
    }
    for (int n = 1; n < 1000; ++n) {
        std::string aside = path + ".corrupt-" + std::to_string(n);
        bool taken = Exists(aside);
        for (const char* suffix : kCompanions)
            taken = taken || Exists(aside + suffix);
        if (taken) continue;

        std::error_code ec;
        std::filesystem::rename(path, aside, ec);
        if (ec) {
            error = ec.message();
            return {};
        }
        for (const char* suffix : kCompanions) {
            if (Exists(path + suffix)) std::filesystem::rename(path + suffix, aside + suffix, ec);
        }
        return aside;
    }
    error = "no free name to move it to";
    return {};
}

void LogToStderr(const std::string& line) {
    std::fprintf(stderr, "%s\n", line.c_str());
}

}  // namespace

std::unique_ptr<Store> Store::OpenMemory() {
    return std::make_unique<MemoryStore>();
}

std::unique_ptr<Store> Store::OpenFile(const std::string& path, LogSink log) {
    if (!log) log = LogToStderr;

    std::filesystem::path parent = std::filesystem::path(path).parent_path();
    if (!parent.empty()) {
        std::error_code ec;
        std::filesystem::create_directories(parent, ec);
    }

    auto store = std::make_unique<FileStore>(path, log);
    if (store->TakeLock() == FileStore::Lock::Held) return std::make_unique<InUseStore>(path, log);
    std::optional<OpenError> error = store->Open();
    if (!error) return store;
    if (error->kind == Failure::Busy) {
        store.reset();
        return std::make_unique<InUseStore>(path, log);
    }
    if (error->kind == Failure::Other) {
        store->PlayFromMemory(error->reason, true);
        return store;
    }

    std::string move_error;
    std::string aside = MoveAside(path, move_error);
    if (aside.empty()) {
        store->PlayFromMemory(error->reason + "; it could not be moved aside: " + move_error,
                              false);
        return store;
    }
    if (std::optional<OpenError> retry = store->Open()) {
        store->PlayFromMemory(error->reason + "; moved it to " + aside +
                                  " but a fresh store could not be started: " + retry->reason,
                              false);
        return store;
    }
    store->Tell(path + " could not be used (" + error->reason + "); moved it to " + aside +
                " and started a fresh store");
    return store;
}

}  // namespace engine
