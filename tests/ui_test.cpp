// UI widgets: listener lists, clicks, value widgets and pointer events.
#include "engine/ui.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "engine/runtime.h"

using namespace engine;

namespace {

// Drives events directly first, then through the widgets that own them, and checks which targets
// the runtime picks by name. Listeners append to a vector held by the test or its scene, which is
// compared whole, so order, number and arguments are checked together. The click, slider and
// dropdown tables build a fresh scene for every row, so nothing disabled or heard in one row
// reaches the next. Objects are expected back in scene order, so the order in which a test creates
// them matters.
TEST(UiEvent, ListenersRunInOrderWithTheArguments) {
    Event<int, std::string> ev;
    std::vector<std::string> got;
    // Each listener copies its own tag pointer. The tags are string literals, so they are still
    // valid when Invoke runs after the loop.
    for (const char* tag : {"a", "b", "c"})
        ev.AddListener(
            [&got, tag](int n, std::string s) { got.push_back(tag + std::to_string(n) + s); });
    ev.AddListener(nullptr);  // ignored
    ev.Invoke(7, "x");
    EXPECT_EQ(got, (std::vector<std::string>{"a7x", "b7x", "c7x"}));
    // Three and not four: the null listener was never stored.
    EXPECT_EQ(ev.listenerCount(), 3u);
}

TEST(UiEvent, ChangesDuringInvokeApplyFromTheNextInvoke) {
    Event<> ev;
    std::vector<std::string> got;
    // Long enough to live on the heap, so a freed capture shows under the sanitizer.
    std::string late = "late listener, added while the event runs";
    ev.AddListener([&] {
        got.push_back("first");
        // The copy of late belongs to the new listener, so it doesn't depend on the closure that
        // is running while the list changes.
        ev.AddListener([&got, late] { got.push_back(late); });
    });
    ev.Invoke();
    EXPECT_EQ(got, (std::vector<std::string>{"first"}));
    got.clear();
    ev.Invoke();
    // This pass also adds a second late listener, which would show only in a third Invoke.
    EXPECT_EQ(got, (std::vector<std::string>{"first", late}));

    // A listener clearing the list: its own captures stay alive and the pass completes.
    Event<> clearing;
    got.clear();
    clearing.AddListener([&got, &clearing, tag = std::string(40, 'c')] {
        // The closure removes itself while it runs, then still reads got and tag from its
        // captures. If the event destroyed it at once, the next line would read freed memory.
        clearing.RemoveAllListeners();
        got.push_back(tag);
    });
    clearing.AddListener([&] { got.push_back("after"); });
    clearing.Invoke();
    // The second listener still runs although the list was emptied before its turn; the removal
    // shows only in the count and in the next Invoke.
    EXPECT_EQ(got, (std::vector<std::string>{std::string(40, 'c'), "after"}));
    EXPECT_EQ(clearing.listenerCount(), 0u);
    got.clear();
    clearing.Invoke();
    EXPECT_TRUE(got.empty());
}

// Two same-named buttons, Menu/Play before Settings/Play in scene order, and a label.
struct MenuScene {
    // Declared first because the references below are initialised from it in declaration order,
    // which also puts Menu before Settings in the scene.
    Runtime rt;
    GameObject& menu = rt.CreateObject("Menu");
    // Sits on the parent of menuPlay, so it can block that button but has no hold over
    // settingsPlay.
    CanvasGroup& menuGroup = menu.AddComponent<CanvasGroup>();
    Button& menuPlay = menu.CreateChild("Play").AddComponent<Button>();
    GameObject& settings = rt.CreateObject("Settings");
    Button& settingsPlay = settings.CreateChild("Play").AddComponent<Button>();
    GameObject& title = rt.CreateObject("Title");
    std::vector<std::string> clicks;

    MenuScene() {
        title.AddComponent<Text>().text = "Garage";
        // The listeners capture this, so a MenuScene must stay at the address where it was built.
        menuPlay.onClick.AddListener([this] { clicks.push_back("menu"); });
        settingsPlay.onClick.AddListener([this] { clicks.push_back("settings"); });
    }
};

TEST(UiClick, ReachesOnlyUsableButtonsAndFallsThroughToSameNamedOnes) {
    struct Case {
        const char* label;
        std::function<void(MenuScene&)> setup;
        const char* name;
        const char* clicked;  // "" when the click is refused
        const char* error;    // fragment of the refusal
    };
    const std::vector<Case> cases = {
        {"both usable: first in scene order", [](MenuScene&) {}, "Play", "menu", ""},
        {"inactive parent", [](MenuScene& t) { t.menu.SetActive(false); }, "Play", "settings", ""},
        {"disabled button", [](MenuScene& t) { t.menuPlay.SetEnabled(false); }, "Play", "settings",
         ""},
        {"not interactable", [](MenuScene& t) { t.menuPlay.interactable = false; }, "Play",
         "settings", ""},
        {"group above not interactable", [](MenuScene& t) { t.menuGroup.interactable = false; },
         "Play", "settings", ""},
        {"disabled group has no say",
         [](MenuScene& t) {
             // Not interactable alone would block the button, as the row before shows; disabling
             // the group as well lifts the block, so the first button gets the click again.
             t.menuGroup.interactable = false;
             t.menuGroup.SetEnabled(false);
         },
         "Play", "menu", ""},
        {"path picks the second", [](MenuScene&) {}, "Settings/Play", "settings", ""},
        {"path to an unusable one does not fall through to another name",
         [](MenuScene& t) { t.settingsPlay.interactable = false; }, "Settings/Play", "",
         "not interactable"},
        {"none usable: reason of the first active one",
         [](MenuScene& t) {
             // Leaves one active candidate, Settings/Play, whose own fault must be reported:
             // "disabled", not the "no active object" that the inactive one would give.
             t.menu.SetActive(false);
             t.settingsPlay.SetEnabled(false);
         },
         "Play", "", "disabled"},
        {"only inactive ones",
         [](MenuScene& t) {
             t.menu.SetActive(false);
             t.settings.SetActive(false);
         },
         "Play", "", "no active object"},
        {"absent name", [](MenuScene&) {}, "Nope", "", "no active object"},
        {"object without a button", [](MenuScene&) {}, "Title", "", "no button"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        MenuScene m;
        c.setup(m);

        std::string error;
        bool ok = Click(m.rt, c.name, &error);
        // A row with an expected button must succeed, and a row without one must be refused.
        EXPECT_EQ(ok, *c.clicked != '\0');
        if (ok) {
            // Comparing the whole list also catches a click that reaches both buttons or fires one
            // of them twice.
            EXPECT_EQ(m.clicks, std::vector<std::string>{c.clicked});
        } else {
            EXPECT_TRUE(m.clicks.empty());
            EXPECT_NE(error.find(c.error), std::string::npos) << error;
        }
    }
    MenuScene m;
    EXPECT_FALSE(Click(m.rt, "Nope"));  // no error sink needed
}

TEST(UiClick, ActiveButtonsListsTheUsableOnesInSceneOrder) {
    MenuScene m;
    // Title was created after Menu and Settings, so its button comes last. The changes below add
    // up: the group blocks menuPlay, extra blocks itself, and then the parent of settingsPlay goes
    // inactive.
    Button& extra = m.title.AddComponent<Button>();
    EXPECT_EQ(ActiveButtons(m.rt), (std::vector<Button*>{&m.menuPlay, &m.settingsPlay, &extra}));
    m.menuGroup.interactable = false;
    extra.interactable = false;
    EXPECT_EQ(ActiveButtons(m.rt), std::vector<Button*>{&m.settingsPlay});
    m.settings.SetActive(false);
    EXPECT_TRUE(ActiveButtons(m.rt).empty());
}

TEST(UiText, VisibleTextsSkipHiddenOnes) {
    Runtime rt;
    GameObject& hud = rt.CreateObject("Hud");
    CanvasGroup& fade = hud.AddComponent<CanvasGroup>();
    Text& speed = hud.CreateChild("Speed").AddComponent<Text>();
    Text& clear = hud.CreateChild("Ghost").AddComponent<Text>();
    // A fully transparent colour hides the text although its object and component are both on.
    clear.color = Color::Clear();
    Text& off = rt.CreateObject("Off").AddComponent<Text>();
    off.SetEnabled(false);
    GameObject& hidden = rt.CreateObject("Hidden");
    hidden.AddComponent<Text>();
    hidden.SetActive(false);
    Text& coins = rt.CreateObject("Coins").AddComponent<Text>();

    EXPECT_EQ(VisibleTexts(rt), (std::vector<Text*>{&speed, &coins}));
    // Zero alpha on the group hides Speed below it, while Coins stands outside the group and
    // stays.
    fade.alpha = 0;
    EXPECT_EQ(VisibleTexts(rt), std::vector<Text*>{&coins});
    // The alpha is still 0, but a disabled group no longer counts, so Speed returns. Ghost stays
    // hidden by its own colour.
    fade.SetEnabled(false);
    EXPECT_EQ(VisibleTexts(rt), (std::vector<Text*>{&speed, &coins}));
}

TEST(UiValue, SliderClampsRoundsAndNotifiesOnlyOnRealChange) {
    // NaN compares false with every number, so a clamp made of plain comparisons could let it
    // through. The last row expects it to become the minimum, 2, and to notify because the value
    // was 4.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        float min, max;
        bool whole;
        float start, set, expect;
        bool fires;
    };
    const std::vector<Case> cases = {
        {0, 1, false, 0, 0.5f, 0.5f, true},
        {0, 1, false, 0.5f, 0.5f, 0.5f, false},
        {0, 1, false, 0.5f, 2, 1, true},
        {0, 1, false, 1, 5, 1, false},  // clamps to the value it already has
        {0, 1, false, 0, -3, 0, false},
        {0, 10, true, 3, 3.4f, 3, false},
        {0, 10, true, 3, 3.6f, 4, true},
        {0, 10, true, 3, 12.7f, 10, true},
        {0, 10, false, 3, 7.25f, 7.25f, true},
        {2, 5, false, 0, 3, 3, true},  // start below the range reads as 2
        {2, 5, false, 4, nan, 2, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.min << ".." << c.max << (c.whole ? " whole" : "")
                                        << " from " << c.start << " set " << c.set);
        Runtime rt;
        Slider& s = rt.CreateObject("Volume").AddComponent<Slider>();
        // The range and rounding are set before the start value, so the start is judged by this
        // row and not by the slider's defaults.
        s.minValue = c.min;
        s.maxValue = c.max;
        s.wholeNumbers = c.whole;
        std::vector<float> heard;
        // Added before the start value is set, so the check that follows proves that the quiet
        // setter is quiet.
        s.onValueChanged.AddListener([&](float v) { heard.push_back(v); });
        s.SetValueWithoutNotify(c.start);
        ASSERT_TRUE(heard.empty());
        s.SetValue(c.set);
        EXPECT_FLOAT_EQ(s.value(), c.expect);
        if (c.fires) {
            // One entry, holding the value after clamping and rounding: setting 12.7 on a whole
            // 0..10 slider is heard as 10.
            EXPECT_EQ(heard, std::vector<float>{c.expect});
        } else {
            EXPECT_TRUE(heard.empty());
        }
    }
}

TEST(UiValue, DropdownClampsToOptionsAndNotifiesOnlyOnRealChange) {
    struct Case {
        size_t options;
        int start, set, expect;
        bool fires;
    };
    const std::vector<Case> cases = {
        {3, 1, 1, 1, false}, {3, 1, 2, 2, true},   {3, 1, 7, 2, true},  {3, 2, 9, 2, false},
        {3, 1, -1, 0, true}, {3, 0, -4, 0, false}, {0, 0, 3, 0, false}, {1, 0, 1, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.options << " options, from " << c.start << " set " << c.set);
        Runtime rt;
        Dropdown& d = rt.CreateObject("Quality").AddComponent<Dropdown>();
        // Only the number of options matters. With 3 the highest index is 2, so setting 7 gives 2;
        // with none the value stays 0.
        d.options.assign(c.options, "option");
        std::vector<int> heard;
        d.onValueChanged.AddListener([&](int v) { heard.push_back(v); });
        d.SetValueWithoutNotify(c.start);
        ASSERT_TRUE(heard.empty());
        d.SetValue(c.set);
        EXPECT_EQ(d.value(), c.expect);
        EXPECT_EQ(heard, c.fires ? std::vector<int>{c.expect} : std::vector<int>{});
    }
}

// Writes each pointer event it gets; the first one can add or disable handlers mid-delivery.
class Pad : public Component, public PointerHandler {
  public:
    // Keeps a reference to the log, so all pads write to one list in delivery order; the log must
    // outlive the last event sent.
    Pad(std::vector<std::string>& log, std::string tag) : log_(log), tag_(std::move(tag)) {}
    std::function<void()> onDown;
    void OnPointerDown(const PointerEventData& e) override {
        log_.push_back(tag_ + ".down@" + std::to_string(static_cast<int>(e.position.x)));
        // Runs after the pad's own entry is written. The check is needed because calling an empty
        // std::function throws.
        if (onDown) onDown();
    }
    void OnDrag(const PointerEventData& e) override {
        log_.push_back(tag_ + ".drag" + std::to_string(static_cast<int>(e.delta.y)));
    }

  private:
    std::vector<std::string>& log_;
    std::string tag_;
};

TEST(UiPointer, DeliversToEnabledHandlersOfTheActiveObjectInOrder) {
    Runtime rt;
    std::vector<std::string> log;
    GameObject& wheel = rt.CreateObject("Wheel");
    Pad& a = wheel.AddComponent<Pad>(log, "a");
    wheel.AddComponent<Text>();  // not a handler
    wheel.AddComponent<Pad>(log, "off").SetEnabled(false);
    Pad& b = wheel.AddComponent<Pad>(log, "b");
    wheel.AddComponent<Pad>(log, "c");
    // Changes the handlers while the first one is being served: the added pad must wait for the
    // next event, and b, though next in line, must already be skipped.
    a.onDown = [&] {
        wheel.AddComponent<Pad>(log, "new");
        b.SetEnabled(false);
    };

    EXPECT_TRUE(SendPointerDown(rt, "Wheel", {{12, 0}, {}}));
    EXPECT_EQ(log, (std::vector<std::string>{"a.down@12", "c.down@12"}));

    log.clear();
    a.onDown = nullptr;
    EXPECT_TRUE(SendPointerDrag(rt, "Wheel", {{}, {0, -3}}));
    EXPECT_TRUE(SendPointerUp(rt, "Wheel", {}));  // default handlers do nothing
    EXPECT_TRUE(SendPointerDrop(rt, "Wheel", {}));
    // The pad added during the press now takes part, last in order, and b is still disabled.
    EXPECT_EQ(log, (std::vector<std::string>{"a.drag-3", "c.drag-3", "new.drag-3"}));

    log.clear();
    wheel.SetActive(false);
    // An inactive object is refused just like a missing name, and no handler hears of it.
    EXPECT_FALSE(SendPointerDown(rt, "Wheel", {}));
    EXPECT_FALSE(SendPointerDown(rt, "Nope", {}));
    EXPECT_TRUE(log.empty());
}

}  // namespace
