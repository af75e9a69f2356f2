#pragma once
// The device the game runs on: screen, sleep and frame-rate settings, quality level,
// locale, the back key and opening web pages.
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "engine/recent.h"

namespace engine {

class Runtime;

class Device {
  public:
    static constexpr int kNeverSleep = -1;
    static constexpr int kSystemSetting = -2;

    // Headless runs start as English/US; a windowed run takes the locale from the
    // environment (LC_ALL, LC_MESSAGES, LANG).
    explicit Device(Runtime& rt);
    ~Device();
    Device(const Device&) = delete;
    Device& operator=(const Device&) = delete;

    int screenWidth = 1920;
    int screenHeight = 1080;
    float dpi = 401;  // 0 when unknown
    int sleepTimeout = kSystemSetting;
    int targetFrameRate = -1;  // -1: the platform default

    int qualityLevel() const { return qualityLevel_; }
    // Clamped to the list of quality names.
    void SetQualityLevel(int level);
    const std::vector<std::string>& qualityNames() const { return qualityNames_; }
    void SetQualityNames(std::vector<std::string> names);  // keeps the level in range

    // English name of the locale language: "English", "German", ... or "Unknown".
    const std::string& language() const { return language_; }
    const std::string& region() const { return region_; }  // "US"; empty when unknown
    // An ISO 639-1 code ("de", "en", "es", "fr", "it", "pt") and a two-letter region.
    void SetLocale(std::string_view languageCode, std::string_view region);

    // The back key is down for the frame after PressBack. The runtime calls BeginFrame at the
    // start of every frame.
    void PressBack() { backQueued_ = true; }
    void BeginFrame(bool back);
    bool GetBackKeyDown() const { return backDown_; }

    // Accepts http:// and https:// addresses without spaces or control characters and
    // records them; a windowed run hands them to the desktop opener. False when refused.
    bool OpenURL(std::string_view url);
    // The newest opened pages (at most Recent::kDefaultCapacity), oldest first.
    const std::deque<std::string>& openedUrls() const { return openedUrls_.items(); }
    // Pages opened so far, those no longer kept included.
    unsigned long long openedCount() const { return openedUrls_.total(); }
    // The pages opened after `cursor` (an openedCount() read earlier) still kept; *missed
    // (when given) counts those that were not.
    std::vector<std::string> OpenedSince(unsigned long long cursor,
                                         unsigned long long* missed = nullptr) const {
        return openedUrls_.Since(cursor, missed);
    }
    static bool AcceptableUrl(std::string_view url);

  private:
    void ReapOpeners();

    Runtime& rt_;
    int qualityLevel_ = 0;
    std::vector<std::string> qualityNames_{"Low", "Medium", "High"};
    std::string language_ = "English";
    std::string region_ = "US";
    bool backQueued_ = false;
    bool backDown_ = false;
    Recent<std::string> openedUrls_;
    std::vector<int> openers_;  // opener processes not yet reaped
};

}  // namespace engine
