#pragma once
// Persistent key-value store: int (32-bit), float (32-bit) and string values.
// An absent key reads 0, 0.0 or ""; a read with another type reads the default;
// a set of another type replaces the value; every set is written through at once.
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
    // A store backed by an SQLite file. A file that can't be opened or is corrupt is moved
    // aside (the log says where) and a fresh store is started in its place.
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

  protected:
    Store() = default;
    // Writes one set through to the backing. Failures are logged by the backing, never thrown.
    virtual void Persist(std::string_view key, const StoredValue& value) = 0;
    // Fills the cache while opening, without writing through.
    void Seed(std::string key, StoredValue value);

  private:
    const StoredValue* Find(std::string_view key) const;
    void Set(std::string_view key, StoredValue value);

    std::map<std::string, StoredValue, std::less<>> entries_;
};

}  // namespace engine
