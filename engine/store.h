#pragma once
// Persistent key-value store: int (32-bit), float (32-bit) and string values.
// An absent key reads 0, 0.0 or ""; a read with another type reads the default;
// a set of another type replaces the value; every set is written through at once. A set
// whose write fails keeps the value and is written again later (RetryUnsaved, the next set).
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class ValueType { Int, Float, String };

struct StoredValue {
    ValueType type = ValueType::Int;
    std::int32_t i = 0;
    float f = 0.0f;
    std::string s;
};

class Store {
  public:
    using LogSink = std::function<void(const std::string&)>;

    // A store that lives only as long as this object (tests, "--store :memory:").
    static std::unique_ptr<Store> OpenMemory();
    // A store backed by an SQLite file, locked for this process by "<path>.lock" beside it.
    // Only a file that is not a database or is corrupt is moved aside (to "<path>.corrupt-N")
    // for a fresh store. A file that can't be opened or written for any other reason is left
    // as it is: its values are read where that is possible and sets are kept in memory. One
    // that could not be read is read first once it can be opened (RetryUnsaved): its values
    // win over the sets made without it, and only the keys it lacks are written. A
    // file held by another process is not touched at all: the store is empty and `inUse()`.
    // Each of these gives one notice. `log` (stderr when empty) is called from the open, the
    // sets and RetryUnsaved, never from the destructor; it must outlive those calls.
    static std::unique_ptr<Store> OpenFile(const std::string& path, LogSink log = {});

    virtual ~Store() = default;
    Store(const Store&) = delete;
    Store& operator=(const Store&) = delete;

    std::int32_t GetInt(std::string_view key, std::int32_t fallback = 0) const;
    float GetFloat(std::string_view key, float fallback = 0.0f) const;
    std::string GetString(std::string_view key, const std::string& fallback = {}) const;

    void SetInt(std::string_view key, std::int32_t value);
    void SetFloat(std::string_view key, float value);
    void SetString(std::string_view key, std::string_view value);

    // For the runner and tests: the stored value with its type, or nothing.
    std::optional<StoredValue> Peek(std::string_view key) const;
    std::vector<std::string> Keys() const;

    // What the player must be told about the save file, each one plain line naming the file,
    // since the last call: the file was moved aside, can't be written, is saved again, is in
    // use. Every notice is also sent to the log sink once.
    std::vector<std::string> TakeNotices();
    // Writes the values whose save failed once more, after reading a file that could not be
    // read before; costs nothing when there are none.
    virtual void RetryUnsaved() {}
    // How many values are only in memory: their write failed or the file can't be written.
    virtual std::size_t unsavedCount() const { return 0; }
    // Another process held the file: nothing was read from it and nothing is written to it.
    virtual bool inUse() const { return false; }

  protected:
    Store() = default;
    // Writes one set through to the backing. Failures are handled by the backing, never thrown.
    virtual void Persist(std::string_view key, const StoredValue& value) = 0;
    // Fills the cache while opening, without writing through.
    void Seed(std::string key, StoredValue value);
    const StoredValue* Find(std::string_view key) const;
    void Notify(std::string notice) { notices_.push_back(std::move(notice)); }

  private:
    void Set(std::string_view key, StoredValue value);

    std::map<std::string, StoredValue, std::less<>> entries_;
    std::vector<std::string> notices_;
};

}  // namespace engine
