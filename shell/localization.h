#pragma once
// Translated texts: the CSV tables under Localization/<Language>/translation, the manager that
// keeps the current language, and the components that show localized text.
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/event.h"
#include "engine/runtime.h"
#include "engine/ui.h"

namespace brontavel {

// The settings position of each language is its value: the int stored under "intLanguage".
enum class Language { German, English, Spanish, French, Italian, Portuguese };

inline constexpr std::array<Language, 6> kAllLanguages = {Language::German,  Language::English,
                                                          Language::Spanish, Language::French,
                                                          Language::Italian, Language::Portuguese};

// English name, as in the table folder: "German", "English", ...
const char* LanguageName(Language language);
// "Localization/<name>/translation"
std::string TablePath(Language language);

// A table cell: text, or the number it spells.
using CSVValue = std::variant<std::string, std::int32_t, float>;
using CSVRow = std::map<std::string, CSVValue, std::less<>>;

// Text as stored; ints as "42"; floats in the shortest form that reads back ("1.5").
std::string ToText(const CSVValue& value);

class CSVObject {
  public:
    std::vector<CSVRow> dict;

    // The first row whose "CODE" is the text `code` (a numeric CODE never matches), or null.
    // Points into dict: valid until dict changes.
    const CSVRow* GetDataByCode(std::string_view code) const;
    void SetDictionary(std::vector<CSVRow> rows) { dict = std::move(rows); }
    void Test() {}
};

class CSVReader {
  public:
    // Cell separator: a comma with an even number of '"' after it on the line.
    static constexpr std::string_view SPLIT_RE = R"(,(?=(?:[^"]*"[^"]*")*(?![^"]*")))";
    // Line separator, alternatives tried in this order at each position.
    static constexpr std::string_view LINE_SPLIT_RE = R"(\r\n|\n\r|\n|\r)";
    static constexpr std::array<char, 1> TRIM_CHARS = {'"'};

    // Row 0 names the columns; later lines become rows, skipped when their first cell is empty.
    static CSVObject Read(std::string_view content);

    // Both splits give what the patterns above give, in linear time. The views point into
    // the argument.
    static std::vector<std::string_view> SplitLines(std::string_view text);
    static std::vector<std::string_view> SplitCells(std::string_view line);

    // Strips every leading and trailing '"', drops every backslash, then types the rest:
    // an int32 (surrounding whitespace and a sign allowed: " 7 ", "+5", "0042"), else a finite
    // float in invariant form ("1.50", ".5", "1e3"), else text. No thousands separators
    // ("1,5" is text), no "NaN" or "Infinity" (text), nothing beyond the float range (text).
    static CSVValue ParseCell(std::string_view cell);

  private:
    static void ParseCellInto(std::string_view cell, CSVValue& out);
    static void SplitCellsInto(std::string_view line, std::vector<std::string_view>& cells);
};

// One language's table.
class LocalizationData {
  public:
    LocalizationData(engine::Runtime& rt, Language lang);

    Language language;
    CSVObject csv;

    // Loads and parses the table; a missing table leaves it empty, with a log line.
    void Init();
    // The cell of `columnName` in the row of `code`; otherwise logs the code and returns
    // defaultString.
    std::string GetValueByCode(std::string_view code, std::string_view defaultString,
                               std::string_view columnName) const;

  private:
    engine::Runtime* rt_;
};

class LocalizationManager : public engine::Component {
  public:
    using ListenerId = engine::Event<>::Id;

    // Class-wide slot: the live manager.
    struct Slot {
        engine::Ref<LocalizationManager> Instance;
    };
    static engine::Ref<LocalizationManager>& Instance(engine::Runtime& rt) {
        return rt.Get<Slot>().Instance;
    }

    std::vector<Language> languages;  // set in the scene
    Language currentLanguage = Language::German;
    std::map<Language, LocalizationData> localizationDatas;
    engine::Event<> onLanguageChanged;
    int languageIndex = 0;
    int intLanguage = 0;
    int initialVol = 0;

    void Awake() override;

    std::string GetStringFromCode(std::string_view code, std::string_view defaultString) const;
    std::string GetTextFromCodeAndColumnName(std::string_view code, std::string_view defaultString,
                                             std::string_view columnName) const;
    // Null when the current language has no table loaded.
    const LocalizationData* GetCurrentLocalizationData() const;

    // The settings choice: 0..5 shows that language; anything else only sets intLanguage.
    void SelectSettings(int i);
    // Each shows the language at position intLanguage.
    void Deutsch() { ShowLanguageAt(intLanguage); }
    void English() { ShowLanguageAt(intLanguage); }
    void Espanol() { ShowLanguageAt(intLanguage); }
    void Francais() { ShowLanguageAt(intLanguage); }
    void Italiano() { ShowLanguageAt(intLanguage); }
    void Portugues() { ShowLanguageAt(intLanguage); }
    // The next language of the list, round; intLanguage and the store stay as they are.
    void SwitchCurrentLocalizationData();

    ListenerId AddFunctionToChangeEvent(std::function<void()> action);
    void RemoveFunctionFromChangeEvent(ListenerId id);

  private:
    // Positions outside the six, or past the list, read as 0.
    void ShowLanguageAt(int position);
    void MakeCurrent(Language language);
};

class LocalizedComponent : public engine::Component {
  public:
    std::string localizedCode;
    std::string localizedColumnName = "CONTENT";
    LocalizationManager::ListenerId onChangeAction = 0;

    void Start() override = 0;
    virtual void UpdateContent() = 0;
    void OnDestroy() override;

  protected:
    // Has the live manager call UpdateContent on every language change.
    void ListenForLanguageChanges();

  private:
    engine::Ref<LocalizationManager> listenedTo_;
};

// Replaces the Text of its object with the translation of localizedCode.
class LocalizedTextComponent : public LocalizedComponent {
  public:
    engine::Ref<engine::Text> textComponent;

    void Start() override;
    // A code the current table lacks shows the text as built, whatever language came before.
    void UpdateContent() override;

  private:
    std::string builtText_;  // the text before the first look-up
};

}  // namespace brontavel
