#pragma once
// The game's settings file, <assetDir>/settings.ini: one `key = value` a line, blank lines
// and lines starting with '#' ignored. Read once, when the service is made.
#include <map>
#include <string>
#include <string_view>

namespace engine {

class Runtime;

class Settings {
  public:
    // A missing or unreadable file is logged (once) and reads as empty.
    explicit Settings(Runtime& rt);

    std::string Get(std::string_view key, std::string fallback = "") const;
    bool loaded() const { return loaded_; }

    // Parses the text of a settings file. Keys and values are trimmed; a value in double
    // quotes loses them; a later line for the same key wins. Lines without '=' or with an
    // empty key are skipped.
    static std::map<std::string, std::string, std::less<>> Parse(std::string_view text);

  private:
    std::map<std::string, std::string, std::less<>> values_;
    bool loaded_ = false;
};

}  // namespace engine
