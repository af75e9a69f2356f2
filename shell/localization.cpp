/*
 * Loads one CSV table per language, keeps the current language and refreshes the text components
 * when it changes. The manager's Awake builds a LocalizationData for each language in the scene's
 * list; its Init loads the file and CSVReader::Read turns it into rows of typed cells. A text
 * component asks the manager, which passes the code to the current language's table, and a failed
 * look-up gives back the caller's default. Language changes set currentLanguage first and then
 * invoke onLanguageChanged. Components subscribe in Start, so the manager has to be awake by then.
 */
#include "shell/localization.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <system_error>
#include <utility>

#include "engine/device.h"
#include "engine/numbers.h"
#include "engine/notices.h"
#include "engine/resources.h"

namespace brontavel {

namespace {

bool IsSpace(char c) {
    // The range from tab to carriage return also takes in line feed, vertical tab and form feed;
    // unlike std::isspace, the result does not depend on the locale.
    return c == ' ' || (c >= '\t' && c <= '\r');
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

std::string_view TrimSpace(std::string_view s) {
    while (!s.empty() && IsSpace(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && IsSpace(s.back()))
        s.remove_suffix(1);
    return s;
}

// Leaves out untouched on failure, so the caller can go on to try a float.
bool ParseInt32(std::string_view s, std::int32_t& out) {
    s = TrimSpace(s);
    bool negative = false;
    if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
        negative = s.front() == '-';
        s.remove_prefix(1);
    }
    if (s.empty()) return false;
    constexpr std::int64_t kLimit = 2147483648LL;  // |INT32_MIN|
    std::int64_t value = 0;
    for (char c : s) {
        if (!IsDigit(c)) return false;
        value = value * 10 + (c - '0');
        // Checking after each digit keeps the 64-bit value from overflowing, however long the cell
        // is.
        if (value > kLimit) return false;
    }
    // The limit itself is valid only with a minus: "-2147483648" is an int, while "2147483648"
    // fails here and is then read as a float.
    if (!negative && value == kLimit) return false;
    out = static_cast<std::int32_t>(negative ? -value : value);
    return true;
}

// [sign] digits [. digits] [e [sign] digits], at least one mantissa digit.
bool ParseFloat32(std::string_view s, float& out) {
    s = TrimSpace(s);
    bool negative = false;
    if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
        negative = s.front() == '-';
        s.remove_prefix(1);
    }
    // The grammar is checked by hand first because from_chars would also take "inf" and "nan".
    size_t i = 0;
    size_t digits = 0;
    while (i < s.size() && IsDigit(s[i]))
        ++i, ++digits;
    if (i < s.size() && s[i] == '.') {
        ++i;
        while (i < s.size() && IsDigit(s[i]))
            ++i, ++digits;
    }
    // "5." and ".5" pass, a lone "." does not.
    if (digits == 0) return false;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
        size_t expDigits = 0;
        while (i < s.size() && IsDigit(s[i]))
            ++i, ++expDigits;
        if (expDigits == 0) return false;
    }
    if (i != s.size()) return false;
    float value = 0.0f;
    // from_chars accepts no leading '+', which is why the sign was taken off above. A value such
    // as "1e99" is out of range and stays text.
    auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    if (ec != std::errc() || ptr != s.data() + s.size() || !std::isfinite(value)) return false;
    out = negative ? -value : value;
    return true;
}

}  // namespace

// The names are more than labels: they form the table path and are compared with the device
// language in Awake, so changing one affects both.
const char* LanguageName(Language language) {
    switch (language) {
        case Language::German:
            return "German";
        case Language::English:
            return "English";
        case Language::Spanish:
            return "Spanish";
        case Language::French:
            return "French";
        case Language::Italian:
            return "Italian";
        case Language::Portuguese:
            return "Portuguese";
    }
    return "Unknown";
}

std::string TablePath(Language language) {
    return std::string("Localization/") + LanguageName(language) + "/translation";
}

// A number loses its original spelling on the way through the table: a cell "0042" comes back as
// "42" and "1.50" as "1.5".
std::string ToText(const CSVValue& value) {
    if (const auto* s = std::get_if<std::string>(&value)) return *s;
    if (const auto* i = std::get_if<std::int32_t>(&value)) return std::to_string(*i);
    return engine::FloatToString(std::get<float>(value));
}

// ---- CSV

const CSVRow* CSVObject::GetDataByCode(std::string_view code) const {
    // Each look-up walks the rows from the top, so its cost grows with the table.
    for (const auto& row : dict) {
        auto it = row.find("CODE");
        // A row lacks CODE when its line ended before that column.
        if (it == row.end()) continue;
        const auto* text = std::get_if<std::string>(&it->second);
        if (text && *text == code) return &row;
    }
    return nullptr;
}

std::vector<std::string_view> CSVReader::SplitLines(std::string_view text) {
    std::vector<std::string_view> lines;
    const char* const begin = text.data();
    const char* const end = begin + text.size();
    const char* start = begin;
    for (const char* p = begin; p != end;) {
        const char c = *p;
        if (c != '\r' && c != '\n') {
            ++p;
            continue;
        }
        lines.emplace_back(start, static_cast<size_t>(p - start));
        // Two different break characters in a row are one break, two equal ones are two:
        // "a\r\n\r\nb" gives "a", "" and "b".
        const char pair = c == '\r' ? '\n' : '\r';
        p += (p + 1 != end && p[1] == pair) ? 2 : 1;
        start = p;
    }
    // The rest is added even when empty, so there is at least one line, and "a\n" gives "a" and
    // "".
    lines.emplace_back(start, static_cast<size_t>(end - start));
    return lines;
}

std::vector<std::string_view> CSVReader::SplitCells(std::string_view line) {
    std::vector<std::string_view> cells;
    SplitCellsInto(line, cells);
    return cells;
}

void CSVReader::SplitCellsInto(std::string_view line, std::vector<std::string_view>& cells) {
    cells.clear();
    const char* const begin = line.data();
    const char* const end = begin + line.size();
    // A comma splits when the quotes after it are even: total - seen so far.
    size_t after = 0;
    for (const char* p = begin; p != end; ++p)
        after += *p == '"';
    const char* start = begin;
    // after holds the quotes still to come. In "a,b",c it starts at 2; the first quote makes it 1,
    // so the comma inside does not split; the second makes it 0, so the next comma does. The
    // quotes stay in the cell.
    for (const char* p = begin; p != end; ++p) {
        if (*p == '"') {
            --after;
        } else if (*p == ',' && after % 2 == 0) {
            cells.emplace_back(start, static_cast<size_t>(p - start));
            start = p + 1;
        }
    }
    // The last cell is added even when empty; Read relies on this when it looks at cells.front().
    cells.emplace_back(start, static_cast<size_t>(end - start));
}

CSVValue CSVReader::ParseCell(std::string_view cell) {
    CSVValue value;
    ParseCellInto(cell, value);
    return value;
}

void CSVReader::ParseCellInto(std::string_view cell, CSVValue& out) {
    const char quote = TRIM_CHARS[0];
    // Only the outer quotes go; doubled quotes inside a cell stay doubled.
    while (!cell.empty() && cell.front() == quote)
        cell.remove_prefix(1);
    while (!cell.empty() && cell.back() == quote)
        cell.remove_suffix(1);
    // text refers to the string inside out. Storing a number in out destroys that string, so both
    // parsers write to locals first and text must not be used after the assignment.
    std::string& text = out.emplace<std::string>(cell);
    if (text.find('\\') != std::string::npos) std::erase(text, '\\');

    std::int32_t i = 0;
    float f = 0.0f;
    // The int is tried first because "42" is a valid float too. The quotes are already gone, so a
    // quoted number also becomes a number.
    if (ParseInt32(text, i))
        out = i;
    else if (ParseFloat32(text, f))
        out = f;
}

CSVObject CSVReader::Read(std::string_view content) {
    CSVObject csv;
    auto lines = SplitLines(content);
    // A header alone, or empty content, gives a table without rows.
    if (lines.size() <= 1) return csv;
    std::vector<std::string_view> cells;
    SplitCellsInto(lines[0], cells);
    // Copied because cells is refilled for every line. Column names are kept exactly as written,
    // quotes and spaces included, and look-ups must match them.
    const std::vector<std::string> header(cells.begin(), cells.end());
    for (size_t l = 1; l < lines.size(); ++l) {
        SplitCellsInto(lines[l], cells);
        // This also drops blank lines, such as the one after a final line break.
        if (cells.front().empty()) continue;
        CSVRow& row = csv.dict.emplace_back();
        // A short line leaves its later columns out of the row, and cells beyond the header are
        // ignored. If two columns share a name, the later cell wins.
        for (size_t j = 0; j < header.size() && j < cells.size(); ++j)
            ParseCellInto(cells[j], row[header[j]]);
    }
    return csv;
}

// ---- one language

LocalizationData::LocalizationData(engine::Runtime& rt, Language lang) : language(lang), rt_(&rt) {
    Init();
}

void LocalizationData::Init() {
    const std::string path = TablePath(language);
    auto& resources = rt_->Get<engine::Resources>();
    std::string file, problem;
    if (!resources.Load<engine::TextAsset>(path))
        problem = resources.TextProblem(path, &file, ".csv");
    if (!problem.empty()) {
        // The texts keep the words their scenes were built with.
        rt_->Get<engine::Notices>().Say(file + " " + problem + "; the texts in " +
                                        LanguageName(language) + " stay untranslated");
        // Init is public and can run again, so rows from an earlier load are cleared here.
        csv = CSVObject{};
        return;
    }
    auto asset = resources.LoadText(path);
    csv = asset ? CSVReader::Read(asset->text) : CSVObject{};
}

std::string LocalizationData::GetValueByCode(std::string_view code, std::string_view defaultString,
                                             std::string_view columnName) const {
    if (const CSVRow* row = csv.GetDataByCode(code)) {
        auto it = row->find(columnName);
        // An empty cell counts as found and gives an empty text, not defaultString.
        if (it != row->end()) return ToText(it->second);
    }
    rt_->log().Write("There is localization error. CODE :" + std::string(code));
    return std::string(defaultString);
}

// ---- manager

void LocalizationManager::Awake() {
    auto& instance = Instance(rt());
    // A second manager removes its own object before it loads any table, so the first one keeps
    // its language and listeners.
    if (instance) {
        rt().Destroy(&gameObject());
        return;
    }
    instance = this;
    rt().DontDestroyOnLoad(gameObject());

    for (Language language : languages)
        localizationDatas.try_emplace(language, rt(), language);
    // Drops whatever was added before this point, so listeners have to subscribe after Awake.
    onLanguageChanged.RemoveAllListeners();

    auto& store = rt().store();
    initialVol = store.GetInt("initialVol");
    intLanguage = store.GetInt("intLanguage");
    // While the stored initialVol is 0, the device language decides. "French" stores position 3; a
    // language outside the six keeps the position read above.
    if (initialVol == 0) {
        const std::string& deviceLanguage = rt().Get<engine::Device>().language();
        for (size_t i = 0; i < kAllLanguages.size(); ++i)
            if (deviceLanguage == LanguageName(kAllLanguages[i])) intLanguage = static_cast<int>(i);
        store.SetInt("intLanguage", intLanguage);
    }
    ShowLanguageAt(intLanguage);
}

std::string LocalizationManager::GetStringFromCode(std::string_view code,
                                                   std::string_view defaultString) const {
    return GetTextFromCodeAndColumnName(code, defaultString, "CONTENT");
}

std::string LocalizationManager::GetTextFromCodeAndColumnName(std::string_view code,
                                                              std::string_view defaultString,
                                                              std::string_view columnName) const {
    // No data means that currentLanguage is not in the scene's list, for example its initial
    // German when the list is empty.
    if (const LocalizationData* data = GetCurrentLocalizationData())
        return data->GetValueByCode(code, defaultString, columnName);
    rt().log().Write("There is localization error. CODE :" + std::string(code));
    return std::string(defaultString);
}

const LocalizationData* LocalizationManager::GetCurrentLocalizationData() const {
    auto it = localizationDatas.find(currentLanguage);
    return it == localizationDatas.end() ? nullptr : &it->second;
}

void LocalizationManager::SelectSettings(int i) {
    // Set before the switch because the language methods take no argument and read intLanguage.
    // The choice is not written to the store here.
    intLanguage = i;
    switch (i) {
        case 0:
            Deutsch();
            break;
        case 1:
            English();
            break;
        case 2:
            Espanol();
            break;
        case 3:
            Francais();
            break;
        case 4:
            Italiano();
            break;
        case 5:
            Portugues();
            break;
        default:
            break;
    }
}

void LocalizationManager::SwitchCurrentLocalizationData() {
    if (languages.empty()) return;
    const int count = static_cast<int>(languages.size());
    // languageIndex is a counter of its own, not tied to intLanguage. It starts at 0, so the first
    // call shows position 1; in a list of three, 2 is followed by 0.
    languageIndex = (languageIndex + 1) % count;
    // The remainder keeps the sign in C++: an index of -5 with three languages gives -1, which
    // becomes 2.
    if (languageIndex < 0) languageIndex += count;
    MakeCurrent(languages[static_cast<size_t>(languageIndex)]);
}

LocalizationManager::ListenerId LocalizationManager::AddFunctionToChangeEvent(
    std::function<void()> action) {
    return onLanguageChanged.AddListener(std::move(action));
}

void LocalizationManager::RemoveFunctionFromChangeEvent(ListenerId id) {
    onLanguageChanged.RemoveListener(id);
}

void LocalizationManager::ShowLanguageAt(int position) {
    if (position < 0 || position >= static_cast<int>(kAllLanguages.size()) ||
        static_cast<size_t>(position) >= languages.size())
        position = 0;
    if (languages.empty()) {
        // With no languages the listeners still run, and currentLanguage stays as it was.
        onLanguageChanged.Invoke();
        return;
    }
    // The position indexes the scene's list, not the enum, so the list has to keep the order of
    // kAllLanguages for the stored position to mean the same language.
    MakeCurrent(languages[static_cast<size_t>(position)]);
}

void LocalizationManager::MakeCurrent(Language language) {
    // Set before the event, since the listeners look up their texts in the current language at
    // once.
    currentLanguage = language;
    onLanguageChanged.Invoke();
}

// ---- localized components

void LocalizedComponent::ListenForLanguageChanges() {
    LocalizationManager* manager = LocalizationManager::Instance(rt()).get();
    // Without a manager the component stays unsubscribed, and OnDestroy then has nothing to
    // remove.
    if (!manager) return;
    // Skips a component that is already dead when a change comes before its OnDestroy.
    engine::Ref<LocalizedComponent> self(this);
    onChangeAction = manager->AddFunctionToChangeEvent([self] {
        if (LocalizedComponent* c = self.get()) c->UpdateContent();
    });
    // The id belongs to this manager's event, so OnDestroy goes back to this one and not to
    // whichever is the live instance by then.
    listenedTo_ = manager;
}

void LocalizedComponent::OnDestroy() {
    if (LocalizationManager* manager = listenedTo_.get())
        manager->RemoveFunctionFromChangeEvent(onChangeAction);
}

void LocalizedTextComponent::Start() {
    textComponent = GetComponent<engine::Text>();
    // Must come before UpdateContent, which overwrites the text; the saved words are the default
    // for every later look-up.
    if (auto* text = textComponent.get()) builtText_ = text->text;
    ListenForLanguageChanges();
    UpdateContent();
}

void LocalizedTextComponent::UpdateContent() {
    const LocalizationManager* manager = LocalizationManager::Instance(rt()).get();
    engine::Text* text = textComponent.get();
    if (!manager || !text) return;
    text->text =
        manager->GetTextFromCodeAndColumnName(localizedCode, builtText_, localizedColumnName);
}

}  // namespace brontavel
