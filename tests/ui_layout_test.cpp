// The UI's layout on the screen, hit testing, the screen's audit and the key bindings, on tiny
// screens built for each case.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/device.h"
#include "engine/input.h"
#include "engine/key_bindings.h"
#include "engine/runtime.h"
#include "engine/text_metrics.h"
#include "engine/ui.h"
#include "engine/ui_layout.h"
#include "engine/vehicle.h"
#include "scenes/layout.h"

namespace {

using brontavel::layout::Place;
using engine::GameObject;
using engine::Runtime;
using engine::UiScreen;
using engine::Vector2;
namespace lay = brontavel::layout;

// Every element made here has its RectTransform set from the Place before the caller adds anything
// else. Children are drawn in the order they are created, so a later call on the same parent puts
// its element on top; the hit tests and the audit cases depend on that order.
GameObject& Element(GameObject& parent, const std::string& name, const Place& p) {
    GameObject& o = parent.CreateChild(name);
    lay::Set(o.AddComponent<engine::RectTransform>(), p);
    return o;
}

// The image gets a colour other than white, so that even a button without words has something to
// show. The caption is a child that fills the button, and so lies over it: a tap in the middle
// meets the text first and has to be passed up to the button. An empty caption makes no child at
// all.
engine::Button& ButtonAt(GameObject& parent, const std::string& name, const Place& p, const std::string& caption) {
    GameObject& o = Element(parent, name, p);
    o.AddComponent<engine::Image>().color = {0.2f, 0.3f, 0.8f, 1};
    auto& b = o.AddComponent<engine::Button>();
    if (!caption.empty()) {
        auto& t = Element(o, name + "Caption", {"", lay::kFill}).AddComponent<engine::Text>();
        t.text = caption;
        t.fontSize = 30;
    }
    return b;
}

// A run whose one scene holds a scaled canvas, built by `build`.
struct Screen {
    Runtime rt;
    GameObject* canvas = nullptr;

    // The scene's builder captures this, so a Screen has to stay where it was constructed. It
    // holds its own copy of build, but whatever build captures by reference must outlive the
    // Screen; tests declare such locals first.
    explicit Screen(std::function<void(GameObject&)> build) {
        rt.SetBuildList({{"UI", [this, build](engine::Scene& s) {
                              GameObject& c = s.Create("Canvas");
                              c.AddComponent<engine::RectTransform>().placed = true;
                              c.AddComponent<engine::Canvas>();
                              c.AddComponent<engine::CanvasScaler>();
                              canvas = &c;
                              build(c);
                          }}});
        rt.Launch();
        // One frame runs before any test looks at the scene, so layouts and lookups by name work
        // on a scene that is already built and ticked.
        rt.Tick(1.0f / 60);
    }
    UiScreen At(int w, int h) { return engine::LayOutUi(rt, w, h); }
    // The function returns a reference, so it cannot use ASSERT. A missing box is recorded as a
    // failure and an empty static one stands in, which lets the test go on without a null
    // dereference. Tests keep the UiScreen in a local for as long as they use its boxes.
    const engine::UiBox& Box(const UiScreen& s, const std::string& name) {
        const engine::UiBox* b = s.Of(rt.Find(name));
        EXPECT_NE(b, nullptr) << name;
        static engine::UiBox none;
        return b ? *b : none;
    }
};

// A case's words as a test name.
std::string CaseName(const char* what) {
    std::string n;
    // GoogleTest takes only letters, digits and underscores in a parameter's name, so "top left at
    // 1080p" becomes top_left_at_1080p. Two cases of one suite must still differ after this. The
    // cast is needed because isalnum is undefined for a negative char.
    for (const char* p = what; *p; ++p) n += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
    return n;
}

struct RectCase {
    const char* what;
    int screenW, screenH;
    // In canvas units with y pointing up, so an offset of {40, -30} from the top left goes 30
    // down. The expected values below count y downwards from the screen's top.
    Place place;
    float x, y, w, h;  // expected, screen pixels
};

class Rects : public ::testing::TestWithParam<RectCase> {};

TEST_P(Rects, StandWhereTheirAnchorsAndTheScalerPutThem) {
    const RectCase& c = GetParam();
    Screen s([&](GameObject& canvas) {
        Element(canvas, "E", c.place).AddComponent<engine::Image>();
    });
    const UiScreen screen = s.At(c.screenW, c.screenH);
    const engine::UiBox& b = s.Box(screen, "E");
    EXPECT_NEAR(b.x, c.x, 0.01f);
    EXPECT_NEAR(b.y, c.y, 0.01f);
    EXPECT_NEAR(b.w, c.w, 0.01f);
    EXPECT_NEAR(b.h, c.h, 0.01f);
}

// The scale is the smaller of width / 1920 and height / 1080, and the canvas grows along the other
// axis. At 1280x720 it is 2/3, so 300x150 becomes 200x100 and the margin of 30 becomes 20. At
// 1440x1080 it is 0.75, so 400x200 becomes 300x150. At 2400x1080 it stays 1 and the right edge
// moves out to 2400. For a stretched band the size is added to the parent's: 1920 - 100 = 1820,
// centred at x = 50.
INSTANTIATE_TEST_SUITE_P(
    Cases, Rects,
    ::testing::Values(
        RectCase{"top left at 1080p", 1920, 1080, {"", lay::kTopLeft, {40, -30}, {200, 100}}, 40, 30, 200, 100},
        RectCase{"bottom right at 720p", 1280, 720, {"", lay::kBottomRight, {-30, 30}, {300, 150}}, 1280 - 20 - 200,
                 720 - 20 - 100, 200, 100},
        RectCase{"centre at 4:3: the reference height grows", 1440, 1080, {"", lay::kCenter, {0, 0}, {400, 200}},
                 1440 / 2 - 150, 1080 / 2 - 75, 300, 150},
        RectCase{"right edge at 20:9: the width grows", 2400, 1080, {"", lay::kRight, {-50, 0}, {100, 100}},
                 2400 - 150, 490, 100, 100},
        RectCase{"a band along the top", 1920, 1080, {"", lay::kTopBand, {0, 0}, {-100, 120}}, 50, 0, 1820, 120},
        RectCase{"filling the screen", 2400, 1080, {"", lay::kFill, {}, {}}, 0, 0, 2400, 1080}),
    [](const auto& tested) { return CaseName(tested.param.what); });

TEST(Rects, ChildrenStandInTheirParentAndItsScale) {
    Screen s([](GameObject& canvas) {
        GameObject& panel = Element(canvas, "Panel", {"", lay::kTopLeft, {100, -100}, {400, 300}});
        panel.GetComponent<engine::RectTransform>()->localScale = {0.5f, 0.5f, 1};
        panel.AddComponent<engine::Image>();
        Element(panel, "Child", {"", lay::kBottomRight, {-20, 20}, {100, 50}}).AddComponent<engine::Image>();
    });
    const UiScreen screen = s.At(1920, 1080);
    const engine::UiBox& panel = s.Box(screen, "Panel");
    const engine::UiBox& child = s.Box(screen, "Child");
    // the panel shrinks about its top left pivot; the child with it
    EXPECT_FLOAT_EQ(panel.x, 100);
    EXPECT_FLOAT_EQ(panel.w, 200);
    // Inside the unscaled panel the child's left side is at 400 - 20 - 100 = 280 and its top at
    // 300 - 20 - 50 = 230. Halved and added to the panel's corner at 100, that gives 240 and 215.
    EXPECT_FLOAT_EQ(child.x, 100 + (400 - 120) * 0.5f);
    EXPECT_FLOAT_EQ(child.y, 100 + (300 - 70) * 0.5f);
    EXPECT_FLOAT_EQ(child.w, 50);
}

TEST(Texts, BreakAtSpacesToFitAndSayWhenTheyDoNot) {
    const float px = 30;
    const float word = engine::TextWidth("Accept", px);
    EXPECT_GT(word, 0);
    // The width is measured from the second line's own words, with one pixel to spare for
    // rounding. "Accept the privacy" is wider than that, so the break has to come before
    // "privacy".
    const auto lines = engine::BreakLines("Accept the privacy policy", px, engine::TextWidth("privacy policy", px) + 1);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "Accept the");
    EXPECT_EQ(lines[1], "privacy policy");
    // A newline breaks the text even though both words would fit in 1000 pixels.
    EXPECT_EQ(engine::BreakLines("one\ntwo", px, 1000).size(), 2u);

    Screen s([](GameObject& canvas) {
        auto text = [&](const char* name, const char* words, int min) {
            auto& t = Element(canvas, name, {"", lay::kCenter, {}, {200, 50}}).AddComponent<engine::Text>();
            t.text = words;
            t.fontSize = 40;
            t.minFontSize = min;
        };
        text("Fits", "Go", 0);
        text("TooLong", "Accept the privacy policy and play", 0);
        // A single word has no space to break at, so it can get into the 200 wide rect only at a
        // smaller size; the minimum of 20 allows that.
        text("Shrinks", "Continue", 20);
    });
    const UiScreen screen = s.At(1920, 1080);
    EXPECT_FALSE(s.Box(screen, "Fits").overflows);
    EXPECT_TRUE(s.Box(screen, "TooLong").overflows);
    EXPECT_FALSE(s.Box(screen, "Shrinks").overflows);
    EXPECT_LT(s.Box(screen, "Shrinks").textSize, 40);
}

TEST(HitTesting, TheTopmostTargetTakesTheTapAndPassesItToItsButton) {
    // Declared before the Screen because the button's listener refers to it.
    int clicks = 0;
    Screen s([&](GameObject& canvas) {
        auto& b = ButtonAt(canvas, "Play", {"", lay::kCenter, {}, {300, 100}}, "Play");
        b.onClick.AddListener([&] { ++clicks; });
        ButtonAt(canvas, "Behind", {"", lay::kTopLeft, {0, 0}, {300, 300}}, "Behind");
        GameObject& shield = Element(canvas, "Shield", {"", lay::kTopLeft, {0, 0}, {400, 400}});
        // Half transparent, yet it still takes taps: its image is a raycast target, and having no
        // button it leaves the hit without a control. It covers all of Behind, 400x400 over
        // 300x300.
        shield.AddComponent<engine::Image>().color = {0, 0, 0, 0.5f};
        GameObject& pass = Element(canvas, "Glass", {"", lay::kBottomLeft, {0, 0}, {400, 400}});
        pass.AddComponent<engine::Image>().raycastTarget = false;
        // Created after Glass, so it is drawn above it; the element that really lies over this
        // button is Glass2.
        ButtonAt(canvas, "UnderGlass", {"", lay::kBottomLeft, {0, 0}, {200, 200}}, "Under");
        // drawn over it, but lets the taps through
        GameObject& glass2 = Element(canvas, "Glass2", {"", lay::kBottomLeft, {0, 0}, {400, 400}});
        glass2.AddComponent<engine::Image>().color = {1, 1, 1, 0.2f};
        glass2.AddComponent<engine::CanvasGroup>().blocksRaycasts = false;
    });
    const UiScreen screen = s.At(1920, 1080);
    // on the caption: the tap goes to its button
    engine::UiHit hit = engine::HitTest(screen, 960, 540);
    EXPECT_EQ(hit.control, s.rt.Find("Play"));
    EXPECT_TRUE(hit.usable);
    // a panel over a button takes the tap itself
    hit = engine::HitTest(screen, 100, 100);
    EXPECT_EQ(hit.target->object, s.rt.Find("Shield"));
    EXPECT_EQ(hit.control, nullptr);
    hit = engine::HitTest(screen, 100, 1000);
    EXPECT_EQ(hit.control, s.rt.Find("UnderGlass"));
    // Nothing but the canvas is here, and the canvas has no image to be hit.
    EXPECT_EQ(engine::HitTest(screen, 1800, 100).target, nullptr);

    s.rt.Get<engine::UiPointer>().Down(screen, 960, 540);
    s.rt.Get<engine::UiPointer>().Up();
    // This press lands on Shield, so the count stays at the one click from the press on Play.
    s.rt.Get<engine::UiPointer>().Down(screen, 100, 100);
    s.rt.Get<engine::UiPointer>().Up();
    EXPECT_EQ(clicks, 1);
    const auto reachable = engine::ReachableButtons(screen);
    // Behind is left out because Shield hides it entirely. The other two come in the order they
    // were created.
    ASSERT_EQ(reachable.size(), 2u);
    EXPECT_EQ(reachable[0], s.rt.Find("Play"));
    EXPECT_EQ(reachable[1], s.rt.Find("UnderGlass"));
}

TEST(HitTesting, ASliderFollowsThePointerAndAPointerHandlerIsHeld) {
    Screen s([](GameObject& canvas) {
        GameObject& o = Element(canvas, "Volume", {"", lay::kTopLeft, {100, -100}, {400, 60}});
        o.AddComponent<engine::Slider>();
        Element(canvas, "Gas", {"", lay::kBottomRight, {-50, 50}, {200, 200}}).AddComponent<engine::TouchButton>();
    });
    const UiScreen screen = s.At(1920, 1080);
    auto& pointer = s.rt.Get<engine::UiPointer>();
    // The slider spans x from 100 to 500, so a press at 400 gives (400 - 100) / 400 = 0.75, and
    // the drag to 200 gives 0.25.
    pointer.Down(screen, 400, 130);
    EXPECT_NEAR(s.rt.Find("Volume")->GetComponent<engine::Slider>()->value(), 0.75f, 0.01f);
    pointer.Drag(screen, 200);
    EXPECT_NEAR(s.rt.Find("Volume")->GetComponent<engine::Slider>()->value(), 0.25f, 0.01f);
    pointer.Up();
    auto* gas = s.rt.Find("Gas")->GetComponent<engine::TouchButton>();
    // The centre of Gas: 50 of margin plus half of its 200, from the right and from the bottom.
    pointer.Down(screen, 1920 - 150, 1080 - 150);
    EXPECT_TRUE(gas->pressed);
    pointer.Up();
    EXPECT_FALSE(gas->pressed);
}

// What the audit flags, each on a screen that shows it.
struct AuditCase {
    const char* what;
    std::function<void(GameObject&)> build;
    const char* element;
    std::function<bool(const engine::UiAuditLine&)> flagged;
    // Kept apart from flagged because the audit also reports things that are not faults, such as a
    // button under a modal panel.
    bool problem;
};

class Audit : public ::testing::TestWithParam<AuditCase> {};

TEST_P(Audit, FlagsWhatAPlayerWouldFindWrong) {
    const AuditCase& c = GetParam();
    Screen s(c.build);
    const UiScreen screen = s.At(1920, 1080);
    const auto lines = engine::AuditUi(screen);
    const engine::UiAuditLine* line = nullptr;
    for (const auto& l : lines)
        if (l.box->object->name() == c.element) line = &l;
    // Fatal, since the line is dereferenced below.
    ASSERT_NE(line, nullptr) << c.element << " not drawn";
    EXPECT_TRUE(c.flagged(*line));
    EXPECT_EQ(line->problem(), c.problem)
        << "covered-by=" << line->coveredBy << " overlaps=" << line->overlaps << " offscreen=" << line->offscreen
        << " clipped=" << line->clipped << " raw=" << line->rawCaption;
}

// Each build makes one fault or one harmless lookalike. The button past the edge is 300 wide and
// pushed 100 beyond the right side, so it runs from 1720 to 2020 on a 1920 wide screen.
INSTANTIATE_TEST_SUITE_P(
    Cases, Audit,
    ::testing::Values(
        AuditCase{"a button in the clear",
                  [](GameObject& c) { ButtonAt(c, "GoButton", {"", lay::kCenter, {}, {300, 100}}, "Go"); }, "GoButton",
                  [](const auto& l) { return l.caption == "Go" && l.kind == "button"; }, false},
        AuditCase{"an image over a button's centre",
                  [](GameObject& c) {
                      ButtonAt(c, "GoButton", {"", lay::kCenter, {}, {300, 100}}, "Go");
                      // Taps pass through the badge, but it still hides the middle of the caption,
                      // so the audit counts the button as covered.
                      Element(c, "Badge", {"", lay::kCenter, {}, {60, 60}}).AddComponent<engine::Image>().raycastTarget = false;
                  },
                  "GoButton", [](const auto& l) { return l.coveredBy == "Badge"; }, true},
        AuditCase{"a modal panel over a button",
                  [](GameObject& c) {
                      ButtonAt(c, "GoButton", {"", lay::kCenter, {}, {300, 100}}, "Go");
                      // Filling the screen makes it a modal panel: the button is reported as under
                      // it, which is no problem.
                      Element(c, "Pause", {"", lay::kFill, {}, {}}).AddComponent<engine::Image>().color = {0, 0, 0, 0.6f};
                  },
                  "GoButton", [](const auto& l) { return l.under == "Pause" && l.coveredBy.empty(); }, false},
        AuditCase{"a modal panel with a picture on it over a button",
                  [](GameObject& c) {
                      ButtonAt(c, "GoButton", {"", lay::kCenter, {}, {300, 100}}, "Go");
                      GameObject& map = Element(c, "Map", {"", lay::kFill, {}, {}});
                      map.AddComponent<engine::Image>().color = {0, 0, 0, 0.9f};
                      // The picture lies over the button's centre too, but as a child of Map it
                      // counts as part of the panel and not as a cover of its own.
                      Element(map, "Picture", {"", lay::kCenter, {}, {200, 600}}).AddComponent<engine::Image>();
                  },
                  "GoButton", [](const auto& l) { return l.under == "Map" && l.coveredBy.empty(); }, false},
        AuditCase{"a button past the screen's edge",
                  [](GameObject& c) { ButtonAt(c, "GoButton", {"", lay::kRight, {100, 0}, {300, 100}}, "Go"); }, "GoButton",
                  [](const auto& l) { return l.offscreen; }, true},
        AuditCase{"a text too long for its rect",
                  [](GameObject& c) {
                      auto& note = Element(c, "Note", {"", lay::kCenter, {}, {100, 40}}).AddComponent<engine::Text>();
                      note.text = "far too many words for this";
                      note.fontSize = 30;
                  },
                  "Note", [](const auto& l) { return l.clipped; }, true},
        AuditCase{"a button showing its name",
                  [](GameObject& c) { ButtonAt(c, "BSettings", {"", lay::kCenter, {}, {300, 100}}, "BSettings"); },
                  "BSettings", [](const auto& l) { return l.rawCaption; }, true},
        AuditCase{"a bare white button with no words",
                  [](GameObject& c) {
                      GameObject& o = Element(c, "Blank", {"", lay::kCenter, {}, {300, 100}});
                      // The image keeps its default white and there is no text, so nothing tells
                      // the player what the button does.
                      o.AddComponent<engine::Image>();
                      o.AddComponent<engine::Button>();
                  },
                  "Blank", [](const auto& l) { return l.rawCaption; }, true},
        AuditCase{"a swatch shows its colour",
                  [](GameObject& c) { ButtonAt(c, "BP1", {"", lay::kCenter, {}, {100, 100}}, ""); }, "BP1",
                  [](const auto& l) { return !l.rawCaption; }, false},
        AuditCase{"texts on top of each other",
                  [](GameObject& c) {
                      // Both texts get the same rect and alignment, so their words start at the
                      // same point.
                      for (const char* n : {"Lap", "Time"}) {
                          auto& label = Element(c, n, {"", lay::kTopLeft, {40, -40}, {300, 60}}).AddComponent<engine::Text>();
                          label.text = n;
                          label.fontSize = 40;
                          label.alignment = engine::TextAnchor::MiddleLeft;
                      }
                  },
                  "Lap", [](const auto& l) { return l.overlaps == "Time"; }, true},
        AuditCase{"a text beside another, their rects touching",
                  [](GameObject& c) {
                      auto& a = Element(c, "Lap", {"", lay::kTopLeft, {40, -40}, {300, 60}}).AddComponent<engine::Text>();
                      a.text = "Lap 1/3";
                      // Starts at x = 340, just where Lap's rect ends (40 + 300). A shared edge is
                      // no overlap.
                      auto& b = Element(c, "Time", {"", lay::kTopLeft, {340, -40}, {300, 60}}).AddComponent<engine::Text>();
                      b.text = "01:02";
                  },
                  "Lap", [](const auto& l) { return l.overlaps.empty(); }, false}),
    [](const auto& tested) { return CaseName(tested.param.what); });

TEST(KeyBindings, AKeyHoldsItsTouchButtonAndEscapeIsTheBackKey) {
    Screen s([](GameObject& canvas) {
        Element(canvas, "Gas", {"", lay::kBottomRight, {-50, 50}, {200, 200}}).AddComponent<engine::TouchButton>();
    });
    auto& keys = s.rt.Get<engine::KeyBindings>();
    // A key's name maps to the name of the touch button it holds, or to #back for the device's
    // back key.
    keys.bindings = {{"UpArrow", "Gas"}, {"Escape", "#back"}};
    auto* gas = s.rt.Find("Gas")->GetComponent<engine::TouchButton>();
    keys.Press("UpArrow");
    EXPECT_TRUE(gas->pressed);
    // The touch button reacts to the press at once, but Input and the back key are read after a
    // tick.
    s.rt.Tick(1.0f / 60);
    EXPECT_TRUE(s.rt.Get<engine::Input>().GetKey(engine::Key::UpArrow));
    keys.Press("UpArrow");  // a second press of a held key is nothing
    // One release is enough after two presses: presses are not counted.
    keys.Release("UpArrow");
    EXPECT_FALSE(gas->pressed);
    keys.Press("Escape");
    s.rt.Tick(1.0f / 60);
    EXPECT_TRUE(s.rt.Get<engine::Device>().GetBackKeyDown());
    EXPECT_EQ(engine::KeyNamed("LeftShift"), engine::Key::LeftShift);
    // An unknown name gives Count, the value that stands for no key.
    EXPECT_EQ(engine::KeyNamed("Shift"), engine::Key::Count);
}

}  // namespace
