/*
 * Loads the settings file whole in the constructor, has Parse turn it into a map, and serves Get
 * from that map without touching the disk again.
 */
#include "engine/settings.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/runtime.h"

namespace engine {

namespace {

std::string_view Trim(std::string_view s) {
    // The set includes \r, so CRLF files, read in binary mode, leave no stray character on values.
    constexpr std::string_view kSpace = " \t\r\n\v\f";
    auto b = s.find_first_not_of(kSpace);
    if (b == std::string_view::npos) return {};
    return s.substr(b, s.find_last_not_of(kSpace) - b + 1);
}

}  // namespace

Settings::Settings(Runtime& rt) {
    std::string path = (std::filesystem::path(rt.assetDir()) / "settings.ini").string();
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        rt.log().Write("settings: can't read " + path + "; using defaults");
        return;
    }
    std::ostringstream text;
    text << in.rdbuf();
    values_ = Parse(text.str());
    loaded_ = true;
}

std::string Settings::Get(std::string_view key, std::string fallback) const {
    auto it = values_.find(key);
    return it == values_.end() ? std::move(fallback) : it->second;
}

std::map<std::string, std::string, std::less<>> Settings::Parse(std::string_view text) {
    std::map<std::string, std::string, std::less<>> out;
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);  // UTF-8 byte order mark
    while (!text.empty()) {
        auto eol = text.find('\n');
        std::string_view line = Trim(text.substr(0, eol));
        // Without a newline eol is npos, and eol + 1 would wrap to 0, removing nothing and looping
        // forever.
        text.remove_prefix(eol == std::string_view::npos ? text.size() : eol + 1);
        if (line.empty() || line.front() == '#') continue;
        // The first '=' splits, so `a = b=c` gives key `a` and value `b=c`.
        auto eq = line.find('=');
        if (eq == std::string_view::npos) continue;
        std::string_view key = Trim(line.substr(0, eq));
        std::string_view value = Trim(line.substr(eq + 1));
        if (key.empty()) continue;
        // The size check spares a lone quote, which is both front and back; spaces inside the
        // quotes survive, as trimming is already done.
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
            value = value.substr(1, value.size() - 2);
        out.insert_or_assign(std::string(key), std::string(value));
    }
    return out;
}

}  // namespace engine
