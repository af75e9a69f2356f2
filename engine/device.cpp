/*
 * Keeps the device state a game asks for and opens web pages through a desktop process. The
 * constructor hooks BeginFrame to the frame start, where a queued back press becomes visible for
 * one frame. OpenURL checks an address, records it, and outside headless runs spawns an opener
 * whose process id stays in openers_ until ReapOpeners collects it.
 */
#include "engine/device.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cctype>
#include <cstdlib>
#include <cstring>

#include "engine/runtime.h"

// POSIX leaves this declaration to the program; the spawned opener is given the environment
// through it.
extern char** environ;

namespace engine {

namespace {

char Lower(char c) {
    return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}
char Upper(char c) {
    return static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
}

// Only s is lowered, so the prefix must be given in lower case.
bool StartsWithNoCase(std::string_view s, std::string_view prefix) {
    if (s.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (Lower(s[i]) != prefix[i]) return false;
    return true;
}

}  // namespace

Device::Device(Runtime& rt) : rt_(rt) {
    rt.OnFrameStart([this] { BeginFrame(false); });
    if (rt.headless()) return;
    // "de_DE.UTF-8" -> "de", "DE"
    for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* v = std::getenv(var);
        // An empty variable counts as unset; the first one with text decides, even if its language
        // turns out to be unknown.
        if (!v || !*v) continue;
        std::string_view loc(v);
        loc = loc.substr(0, loc.find_first_of(".@"));
        auto sep = loc.find('_');
        SetLocale(loc.substr(0, sep), sep == std::string_view::npos ? "" : loc.substr(sep + 1));
        return;
    }
}

Device::~Device() {
    ReapOpeners();
}

void Device::SetQualityLevel(int level) {
    int top = static_cast<int>(qualityNames_.size()) - 1;
    // With three names the top is 2, so 5 becomes 2 and -1 becomes 0. An empty list makes top -1
    // and gives level 0.
    qualityLevel_ = level < 0 || top < 0 ? 0 : (level > top ? top : level);
}

void Device::SetQualityNames(std::vector<std::string> names) {
    qualityNames_ = std::move(names);
    // A shorter list can leave the old level past its end, so it is clamped again.
    SetQualityLevel(qualityLevel_);
}

void Device::SetLocale(std::string_view languageCode, std::string_view region) {
    static constexpr struct {
        const char* code;
        const char* name;
    } kLanguages[] = {{"de", "German"}, {"en", "English"}, {"es", "Spanish"},
                      {"fr", "French"}, {"it", "Italian"}, {"pt", "Portuguese"}};
    std::string code;
    for (char c : languageCode)
        code += Lower(c);
    // Set before the search, so a code outside the table does not keep the previous language.
    language_ = "Unknown";
    for (const auto& l : kLanguages)
        if (code == l.code) language_ = l.name;
    region_.clear();
    if (region.size() == 2 && std::isalpha(static_cast<unsigned char>(region[0])) &&
        std::isalpha(static_cast<unsigned char>(region[1])))
        region_ = {Upper(region[0]), Upper(region[1])};
}

void Device::BeginFrame(bool back) {
    // The queued press is consumed here, so the next frame reads false unless PressBack is called
    // again.
    backDown_ = back || backQueued_;
    backQueued_ = false;
}

bool Device::AcceptableUrl(std::string_view url) {
    size_t schemeLen;
    if (StartsWithNoCase(url, "https://"))
        schemeLen = 8;
    else if (StartsWithNoCase(url, "http://"))
        schemeLen = 7;
    else
        return false;
    // The size test comes first and keeps url[schemeLen] within the view.
    if (url.size() == schemeLen || url[schemeLen] == '/') return false;  // no host
    for (char c : url) {
        auto u = static_cast<unsigned char>(c);
        // Rejects control characters, space and DEL; bytes from 0x80 up pass. The unsigned cast
        // keeps those from comparing as negative.
        if (u <= 0x20 || u == 0x7f) return false;
    }
    return true;
}

bool Device::OpenURL(std::string_view url) {
    if (!AcceptableUrl(url)) {
        std::string shown;
        for (char c : url.substr(0, 200)) {
            auto u = static_cast<unsigned char>(c);
            // Control characters become '?' so that a refused address cannot break up the log
            // line, and the text is cut to 200 bytes.
            shown += (u < 0x20 || u == 0x7f) ? '?' : c;
        }
        rt_.log().Write("device: OpenURL refused '" + shown + "'");
        return false;
    }
    openedUrls_.Push(std::string(url));
    if (rt_.headless()) return true;

    ReapOpeners();
    std::string arg0 = "xdg-open";
    std::string arg1(url);
    // argv needs writable char pointers and a closing null, hence the local strings.
    char* argv[] = {arg0.data(), arg1.data(), nullptr};
    pid_t pid = 0;
    int err = posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ);
    if (err != 0)
        rt_.log().Write(std::string("device: could not start xdg-open: ") + std::strerror(err));
    else
        openers_.push_back(pid);
    return true;
}

void Device::ReapOpeners() {
    // WNOHANG makes waitpid return 0 while the opener still runs, and only those ids stay. A
    // finished child or an error drops the id, so nothing here blocks.
    std::erase_if(openers_, [](int pid) { return waitpid(pid, nullptr, WNOHANG) != 0; });
}

}  // namespace engine
