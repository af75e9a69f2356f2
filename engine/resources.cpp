/*
 * Answers lookups by resource path from several sources in a fixed order. A path is checked first,
 * then the assets registered in code are asked, then what earlier calls kept, and the disk comes
 * last. A file that is found is kept under its path, while a miss is not recorded, so a file added
 * later is still found. The clip list is read once, by the first LoadClip that no registered clip
 * answers. Built-in texts stay apart: LoadText does not look at them, and ReadClipList turns to
 * one when the clip list file can't be used.
 */
#include "engine/resources.h"

#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "engine/notices.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

// "ui/menu/title" gives "title"; a path without a slash is returned whole.
std::string LastSegment(std::string_view path) {
    auto slash = path.rfind('/');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

// The error_code overload turns a failed lookup into false instead of an exception. `out` is
// replaced only once the file is open, so it keeps its old content when the file is missing.
bool ReadFile(const fs::path& file, std::string& out) {
    std::error_code ec;
    if (!fs::is_regular_file(file, ec)) return false;
    std::ifstream in(file, std::ios::binary);
    if (!in) return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

// Well-formed UTF-8 without NUL bytes (no overlong forms, surrogates or code points past
// U+10FFFF).
bool IsText(std::string_view s) {
    // Each turn takes one whole character, so i stands on a lead byte at the top of the loop.
    for (size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        if (c == 0) return false;
        if (c < 0x80) {
            ++i;
            continue;
        }
        // The lead byte tells the length of the sequence. Continuation bytes, 0xC0 and 0xC1 (which
        // could only begin overlong forms) and bytes above 0xF4 give 0 and are refused.
        const size_t n = c >= 0xC2 && c <= 0xDF ? 2 : c >= 0xE0 && c <= 0xEF ? 3
                         : c >= 0xF0 && c <= 0xF4 ? 4 : 0;
        // Must come before the reads below: a sequence cut off by the end of the text would be
        // read past it.
        if (n == 0 || i + n > s.size()) return false;
        const auto c1 = static_cast<unsigned char>(s[i + 1]);
        // The second byte has a narrower range after four lead bytes: E0 and F0 raise the low end
        // against overlong forms, ED lowers the high end against surrogates, F4 against code
        // points past U+10FFFF. ED A0 80 would be U+D800, and it fails because A0 is above 9F.
        const unsigned char lo = c == 0xE0 ? 0xA0 : c == 0xF0 ? 0x90 : 0x80;
        const unsigned char hi = c == 0xED ? 0x9F : c == 0xF4 ? 0x8F : 0xBF;
        if (c1 < lo || c1 > hi) return false;
        for (size_t k = 2; k < n; ++k)
            if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
        i += n;
    }
    return true;
}

// Why the file can't be used as a text, "" when it can.
std::string FileProblem(const fs::path& file) {
    std::error_code ec;
    // Follows symbolic links, so a link whose target is gone counts as missing.
    const auto status = fs::status(file, ec);
    if (!fs::exists(status)) return "is missing";
    if (!fs::is_regular_file(status)) return "is not a file";
    std::string text;
    if (!ReadFile(file, text)) return "can't be read";
    // A file of blanks and line ends counts as empty too.
    if (text.find_first_not_of(" \t\r\n") == std::string::npos) return "is empty";
    if (!IsText(text)) return "is not text";
    return "";
}

// The result is a view into `s` and lives no longer than its text. For " a b " b is 1 and the last
// kept index 3, so three characters remain.
std::string_view Trim(std::string_view s) {
    const char* ws = " \t\r\n";
    auto b = s.find_first_not_of(ws);
    if (b == std::string_view::npos) return {};
    return s.substr(b, s.find_last_not_of(ws) - b + 1);
}

}  // namespace

Resources::Resources(Runtime& rt)
    : rt_(rt), root_((fs::path(rt.assetDir()) / "Resources").string()) {}

bool Resources::ValidPath(std::string_view path) {
    if (path.empty() || path.front() == '/') return false;
    // A backslash separates folders on Windows, so it could hide a ".." segment from the split at
    // '/' below.
    if (path.find('\\') != std::string_view::npos || path.find('\0') != std::string_view::npos)
        return false;
    size_t start = 0;
    while (true) {
        // Walks the segments one by one. "a//b" and "a/" both produce an empty segment and are
        // refused; for "a/" start equals the size, which substr still accepts.
        size_t end = path.find('/', start);
        std::string_view seg = path.substr(
            start, end == std::string_view::npos ? std::string_view::npos : end - start);
        if (seg.empty() || seg == "." || seg == "..") return false;
        if (end == std::string_view::npos) return true;
        start = end + 1;
    }
}

bool Resources::Accept(std::string_view path) const {
    if (ValidPath(path)) return true;
    rt_.log().Write("resources: bad path '" + std::string(path) + "' refused");
    return false;
}

std::shared_ptr<const TextAsset> Resources::LoadText(std::string_view path) {
    // Load below refuses a bad path as well, but its null would only send the search on to the
    // disk; this check ends it here.
    if (!Accept(path)) return nullptr;
    // Asked before the kept files, so an asset registered after a file was loaded takes over from
    // then on.
    if (auto reg = Load<TextAsset>(path)) return reg;
    if (auto it = texts_.find(path); it != texts_.end()) return it->second;
    std::string text;
    for (const char* ext : {".txt", ".csv", ".json"}) {
        // The extension is appended rather than replaced, so "level.1" looks for "level.1.txt". A
        // file that can't be read passes the turn to the next extension.
        if (!ReadFile(fs::path(root_) / (std::string(path) + ext), text)) continue;
        if (text.starts_with("\xEF\xBB\xBF")) text.erase(0, 3);
        auto asset =
            std::make_shared<const TextAsset>(TextAsset{LastSegment(path), std::move(text)});
        texts_.emplace(std::string(path), asset);
        return asset;
    }
    return nullptr;
}

std::string Resources::TextProblem(std::string_view path, std::string* file,
                                   std::string_view usual) const {
    for (const char* ext : {".txt", ".csv", ".json"}) {
        const fs::path candidate = fs::path(root_) / (std::string(path) + ext);
        std::error_code ec;
        // Looks at the entry itself without following a link, so a broken link is picked as the
        // candidate and FileProblem then reports it. The first entry found settles the answer,
        // even when a later extension would be usable.
        if (!fs::exists(fs::symlink_status(candidate, ec))) continue;
        if (file) *file = candidate.string();
        return FileProblem(candidate);
    }
    if (file) *file = (fs::path(root_) / (std::string(path) + std::string(usual))).string();
    return "is missing";
}

void Resources::SetBuiltInText(std::string path, std::string text) {
    // LastSegment reads `path`, so the asset is made before the path is moved into the map.
    auto asset = std::make_shared<const TextAsset>(TextAsset{LastSegment(path), std::move(text)});
    builtIn_.insert_or_assign(std::move(path), std::move(asset));
}

std::shared_ptr<const TextAsset> Resources::BuiltInText(std::string_view path) const {
    auto it = builtIn_.find(path);
    return it == builtIn_.end() ? nullptr : it->second;
}

void Resources::ReadClipList() {
    // Set before any reading, so a list that can't be used is announced once and not again at each
    // LoadClip.
    clipListRead_ = true;
    const fs::path file = fs::path(root_) / "clips.txt";
    std::string text;
    if (std::string problem = FileProblem(file); !problem.empty()) {
        auto builtIn = BuiltInText("clips");
        rt_.Get<Notices>().Say(file.string() + " " + problem +
                               (builtIn ? "; the game plays the clip list built into it"
                                        : "; the game plays without its sound clips"));
        if (!builtIn) return;
        // The built-in list goes through the same parser as the file.
        text = builtIn->text;
    } else if (!ReadFile(file, text)) {
        return;
    }
    std::istringstream lines(text);
    std::string raw;
    int lineNo = 0;
    while (std::getline(lines, raw)) {
        ++lineNo;
        // Trim also takes the '\r' that getline leaves on lines ending in CR LF.
        std::string_view line = Trim(raw);
        if (line.empty() || line.front() == '#') continue;
        // The first blank ends the name: "sfx/jump 0.35" gives the name "sfx/jump" and the length
        // 0.35. A line without a blank has length 0.
        auto gap = line.find_first_of(" \t");
        std::string_view name = line.substr(0, gap);
        float length = 0;
        if (gap != std::string_view::npos) {
            std::string_view num = Trim(line.substr(gap));
            auto [end, ec] = std::from_chars(num.data(), num.data() + num.size(), length);
            // The number must fill the rest of the line, so "0.35s" is refused. from_chars also
            // accepts "inf" and "nan", hence the finite check.
            if (ec != std::errc() || end != num.data() + num.size() || !std::isfinite(length) ||
                length < 0) {
                rt_.log().Write("resources: clips.txt line " + std::to_string(lineNo) +
                                ": bad length '" + std::string(num) + "'");
                // from_chars may already have stored a value, such as 0.35 for "0.35s". The clip
                // itself is kept, with length 0.
                length = 0;
            }
        }
        if (!ValidPath(name)) {
            rt_.log().Write("resources: clips.txt line " + std::to_string(lineNo) + ": bad name");
            continue;
        }
        // A name listed twice keeps its last line. No clip from this map has been handed out yet,
        // since LoadClip reads the list before it looks here.
        clips_.insert_or_assign(std::string(name), std::make_shared<const AudioClip>(
                                                       AudioClip{LastSegment(name), length}));
    }
}

ClipRef Resources::LoadClip(std::string_view path) {
    if (!Accept(path)) return nullptr;
    if (auto reg = Load<AudioClip>(path)) return reg;
    if (!clipListRead_) ReadClipList();
    if (auto it = clips_.find(path); it != clips_.end()) return it->second;
    std::error_code ec;
    if (!fs::is_regular_file(fs::path(root_) / (std::string(path) + ".wav"), ec)) return nullptr;
    // Only the presence of the .wav is checked and its content is not read, so the length stays 0.
    auto clip = std::make_shared<const AudioClip>(AudioClip{LastSegment(path), 0});
    clips_.emplace(std::string(path), clip);
    return clip;
}

void Resources::RegisterTemplate(std::string path, Template t) {
    if (!Accept(path)) return;
    // Has to come before the path is moved away below.
    if (t.name.empty()) t.name = LastSegment(path);
    // Assigning to an existing key keeps its map node, which is why pointers from LoadTemplate
    // stay valid and show the new template.
    templates_.insert_or_assign(std::move(path), std::move(t));
}

const Template* Resources::LoadTemplate(std::string_view path) const {
    if (!Accept(path)) return nullptr;
    auto it = templates_.find(path);
    return it == templates_.end() ? nullptr : &it->second;
}

}  // namespace engine
