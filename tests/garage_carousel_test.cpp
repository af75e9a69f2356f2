// The garage car carousel: buying, goal cars, the selected car, the arrows, the new-car
// badge, the new-car intro and the store-review flow, on a small garage built in code.
#include <gtest/gtest.h>

#include <deque>

#include <array>
#include <map>
#include <string>
#include <vector>

#include "engine/analytics.h"
#include "engine/animator.h"
#include "engine/device.h"
#include "engine/input.h"
#include "engine/runtime.h"
#include "engine/settings.h"
#include "engine/ui.h"
#include "garage/bloqueo_aleron.h"
#include "garage/change_car.h"
#include "garage/manager_menu.h"

namespace {

using brontavel::ChangeCar;
using brontavel::kRosterSize;
using engine::GameObject;

// One frame is 0.0625 s, so 8 frames are exactly 0.5 s and 16 exactly one second. The intro tests
// rely on this to tell a timer that has reached its threshold from one that has passed it, and
// their frame counts all assume this step.
constexpr float kDt = 1.0f / 16;  // exact in float, so timers land on their thresholds

// Counts what the carousel asks of a car's garage controller.
class CountingController : public brontavel::GarageCarController {
  public:
    // Kept per car, so the arrow test can check that hidden cars are told about coins as well as
    // the one on display.
    int coinUpdates = 0;
    void CargarCustomizaciones() override {}
    void UpdateCoins() override { ++coinUpdates; }
};

// A garage: the carousel with every panel, text and button it refers to, and Car0..Car19.
// The test fills the store first; Build creates the objects (Awake reads the store) and the
// first Frame runs Start.
struct Garage {
    // Test code and the raw pointers below refer to objects this runtime creates. Those pointers
    // stay null until Build has run, so a test fills the store, calls Build, and uses them after
    // that.
    engine::Runtime rt;
    GameObject* root = nullptr;
    ChangeCar* cc = nullptr;
    brontavel::ManagerMenu* menu = nullptr;
    brontavel::BloqueoAleron* locks = nullptr;
    std::array<CountingController*, kRosterSize> controllers{};
    // Finds objects by the name they were built with. Shown, Text and StateOf read it with at(),
    // which throws on an unknown name, whereas operator[] would insert a null pointer for a
    // misspelled one.
    std::map<std::string, GameObject*> objects;

    engine::Store& store() { return rt.store(); }

    // Creates the object under root, which must therefore exist already, and records it for lookup
    // by name. Adding the same name twice would leave the map pointing at the later object.
    GameObject& Add(const std::string& name, bool active = true) {
        GameObject& o = root->CreateChild(name);
        o.SetActive(active);
        objects[name] = &o;
        return o;
    }
    template <typename T>
    T& Widget(const std::string& name, bool active = true) {
        return Add(name, active).AddComponent<T>();
    }
    // With a parent, the button hides along with it, and that is how the tests make a click fail.
    // A null fn adds no listener: the buy and confirm buttons are built that way, so what their
    // clicks do has to be wired outside this fixture.
    engine::Button& ButtonTo(const std::string& name, void (ChangeCar::*fn)(),
                             GameObject* parent = nullptr) {
        GameObject& o = parent ? parent->CreateChild(name) : Add(name);
        objects[name] = &o;
        auto& b = o.AddComponent<engine::Button>();
        // The lambda captures this local copy of the pointer; naming the member cc there would
        // capture the fixture itself. The copy is taken when the button is made, so cc must be set
        // before the first call.
        ChangeCar* c = cc;
        if (fn) b.onClick.AddListener([c, fn] { (c->*fn)(); });
        return b;
    }

    // The order matters: root first, because Add needs it, then the carousel, because ButtonTo
    // copies its pointer, then the cars and widgets. Without withMenu there is neither a menu nor
    // tab locks, and menu and locks stay null.
    void Build(bool withMenu = false) {
        root = &rt.CreateObject("Menu");
        if (withMenu) menu = &root->AddComponent<brontavel::ManagerMenu>();
        cc = &root->AddComponent<ChangeCar>();
        if (menu) menu->changeCar = cc;
        // Each car starts hidden, so a car found active later was shown by the carousel. The
        // controller's COCHEAHORA matches its place in the roster.
        for (int i = 0; i < kRosterSize; ++i) {
            GameObject& car = Add("Car" + std::to_string(i), false);
            controllers[static_cast<size_t>(i)] = &car.AddComponent<CountingController>();
            controllers[static_cast<size_t>(i)]->COCHEAHORA = i;
            cc->Car[static_cast<size_t>(i)] = &car;
        }
        cc->BackBottom = &Add("BackBottom");
        // The arrow is a child of its holder, so hiding BackBottom makes a click on BPrevCar fail.
        // The next arrow is built the same way.
        cc->BPrevCar = &ButtonTo("BPrevCar", &ChangeCar::BackCar, cc->BackBottom.get());
        cc->NextBottom = &Add("NextBottom");
        cc->BNextCar = &ButtonTo("BNextCar", &ChangeCar::NextCar, cc->NextBottom.get());
        cc->driveButton = &Add("driveButton");
        cc->selectCarButton = &Add("selectCarButton");
        cc->CustomizationButton = &Add("CustomizationButton");
        cc->BuyCarButton = &ButtonTo("BuyCarButton", nullptr);
        cc->panelConfirm = &Add("panelConfirm", false);
        // Sits inside the confirmation panel, so it can be pressed only while that panel is open.
        // The tests use a failed click here as proof that no purchase can go through.
        cc->ConfirmBuyCarButton = &ButtonTo("ConfirmBuyCarButton", nullptr, cc->panelConfirm.get());
        cc->panelNoMoney = &Add("panelNoMoney", false);
        cc->priceText = &Widget<engine::Text>("priceText");
        cc->TextCoins = &Widget<engine::Text>("TextCoins");
        cc->distanceSTOtext = &Widget<engine::Text>("distanceSTOtext");
        cc->distanceText = &Widget<engine::Text>("distanceText");
        cc->RecompensasText = &Widget<engine::Text>("RecompensasText");
        cc->desbloquearText = &Widget<engine::Text>("desbloquearText");
        cc->commentText = &Widget<engine::Text>("commentText");
        cc->PanelBlockSTO = &Add("PanelBlockSTO", false);
        cc->PanelBlockSTO->AddComponent<engine::Animator>();
        cc->Check1 = &Add("Check1", false);
        cc->Check2 = &Add("Check2", false);
        cc->Check3 = &Add("Check3", false);
        cc->panelDistance = &Add("panelDistance", false);
        cc->panelDistance->AddComponent<engine::Animator>();
        cc->fillDistance = &Widget<engine::Image>("fillDistance");
        cc->blockComment = &Add("blockComment", false);
        cc->NewBikeMain = &Add("NewBikeMain", false);
        ButtonTo("BNewBike", &ChangeCar::NuevoCoche, cc->NewBikeMain.get());
        cc->NewBikeSecond = &Add("NewBikeSecond", false);
        cc->lightsON = &Add("lightsON", false);
        cc->PowerImg = &Widget<engine::Image>("PowerImg");
        cc->SpeedImg = &Widget<engine::Image>("SpeedImg");
        cc->FadeOff = &Add("FadeOff", false);
        cc->FadeOff->AddComponent<engine::Animator>();
        cc->animCamera = &Add("animCamera", false);
        cc->DoubleTapObj = &Add("DoubleTapObj", false);
        cc->Garage = &Add("Garage");
        cc->PanelSuperior = &Add("PanelSuperior");
        cc->panelComment = &Add("panelComment", false);
        cc->panelThanksComment = &Add("panelThanksComment", false);
        cc->reviewMenuB = &Add("reviewMenuB");
        if (withMenu) {
            GameObject& lockHolder = Add("TabLocks");
            locks = &lockHolder.AddComponent<brontavel::BloqueoAleron>();
            locks->NumberScript = cc;
            locks->BloqueAleron = &Add("BloqueAleron", false);
            cc->blockScript = locks;
        }
    }

    void Frame() { rt.Tick(kDt); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            Frame();
    }
    // Looks at the whole parent chain: an active object under a hidden parent counts as not shown.
    bool Shown(const std::string& name) { return objects.at(name)->activeInHierarchy(); }
    std::string Text(const std::string& name) {
        return objects.at(name)->GetComponent<engine::Text>()->text;
    }
    // The object must carry an Animator, since the result of the lookup is used unchecked. Build
    // gives one to PanelBlockSTO, panelDistance and FadeOff.
    std::string StateOf(const std::string& name) {
        return objects.at(name)->GetComponent<engine::Animator>()->currentState();
    }
    bool Click(const std::string& name) { return engine::Click(rt, name); }
    // Returns the whole log in order since the runtime started, so comparing it with a full list
    // also proves that nothing else was logged.
    std::vector<std::string> Events() {
        std::vector<std::string> out;
        for (const auto& e : rt.Get<engine::Analytics>().events())
            out.push_back(engine::Analytics::Format(e));
        return out;
    }
    // The car objects shown.
    std::vector<int> ShownCars() {
        // Filled in ascending order; a result with one element proves that the previous car was
        // hidden when the new one appeared.
        std::vector<int> out;
        for (int i = 0; i < kRosterSize; ++i)
            if (Shown("Car" + std::to_string(i))) out.push_back(i);
        return out;
    }
};

// ---- buying

struct Sale {
    int index;
    int price;
    const char* event;
};

// Each case starts one car before the one for sale, so a single press of the next arrow brings it
// up. The coins equal the price exactly, which checks that an exact amount is enough and that the
// balance ends at 0.
TEST(GarageCarousel, EveryCoinCarSellsForExactlyItsPrice) {
    const Sale kSales[] = {
        {1, 4000, "Compra_GT86"},       {2, 5000, "Compra_M3"},
        {3, 7000, "Compra_Challenger"}, {4, 6500, "Compra_Mustang"},
        {5, 8500, "Compra_Camaro"},     {6, 7500, "Compra_M4"},
        {7, 10000, "Compra_Corvette"},  {8, 11000, "Compra_GTR"},
        {9, 15000, "Compra_R8"},        {10, 14000, "Compra_911"},
        {11, 17000, "Compra_F458"},     {12, 25000, "Compra_Aventador"},
        {13, 30000, "Compra_Chiron"},   {14, 45000, "Compra_Regera"},
    };
    for (const Sale& sale : kSales) {
        SCOPED_TRACE(sale.event);
        Garage g;
        g.store().SetInt("coins", sale.price);
        g.store().SetInt("CarSelected", sale.index - 1);
        g.Build();
        g.Frame();
        ASSERT_TRUE(g.Click("BNextCar"));
        ASSERT_EQ(g.cc->Carint, sale.index);
        EXPECT_EQ(g.Text("priceText"), "$ " + std::to_string(sale.price));
        EXPECT_FALSE(g.Shown("driveButton"));

        ASSERT_TRUE(g.Click("BuyCarButton"));
        EXPECT_TRUE(g.Shown("panelConfirm"));
        EXPECT_FALSE(g.Shown("panelNoMoney"));
        ASSERT_TRUE(g.Click("ConfirmBuyCarButton"));

        EXPECT_EQ(g.store().GetInt("coins"), 0);
        EXPECT_EQ(g.store().GetInt("unlockCar" + std::to_string(sale.index)), 1);
        // The full list fixes both the order, the car's own event before the spending event, and
        // the amount, which must be the price.
        EXPECT_EQ(g.Events(),
                  (std::vector<std::string>{std::string("event ") + sale.event,
                                            "event spend_virtual_currency item_name=Car "
                                            "virtual_currency_name=money value=" +
                                                std::to_string(sale.price)}));
        EXPECT_EQ(g.Text("TextCoins"), "$ 0");
        EXPECT_FALSE(g.Shown("panelConfirm"));
        EXPECT_TRUE(g.Shown("driveButton"));
        EXPECT_FALSE(g.Shown("BuyCarButton"));
        EXPECT_TRUE(g.cc->newCar);
    }
}

// A press that reaches the purchase again before anything else happened buys nothing: the car
// on display is owned by then.
TEST(GarageCarousel, BuyingTheCarOnDisplayAgainChargesAndLogsNothing) {
    // All three start with 45000 coins. The GT86 costs 4000 and leaves 41000, car 14 costs 45000
    // and leaves 0, and the HotRod is free, so its 45000 stay. A second charge would show up in
    // the first case as 37000.
    const struct {
        int index;
        int coinsAfter;
        const char* event;
    } kCases[] = {
        {1, 41000, "Compra_GT86"}, {14, 0, "Compra_Regera"}, {17, 45000, "Desbloqueado_HotRod"}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.event);
        Garage g;
        g.store().SetInt("coins", 45000);
        g.store().SetFloat("distance", 20);
        g.store().SetInt("CarSelected", c.index);
        g.Build();
        g.Frame();
        g.cc->SelectVehicle();
        ASSERT_TRUE(g.Click("BuyCarButton"));
        // Coin cars, up to 15, need the confirmation as well; the HotRod is bought by the first
        // press, so there is no panel to confirm.
        if (c.index <= 15) {
            ASSERT_TRUE(g.Click("ConfirmBuyCarButton"));
        }
        ASSERT_EQ(g.store().GetInt("unlockCar" + std::to_string(c.index)), 1);
        // The log is saved and newCar cleared after the first purchase, so a second one would give
        // itself away by a longer log or by setting the flag again.
        const auto events = g.Events();
        g.cc->newCar = false;

        // Called directly because the buy button is hidden once the car is owned, so a click could
        // not reach this path.
        g.cc->BuyCar();
        EXPECT_EQ(g.store().GetInt("coins"), c.coinsAfter);
        EXPECT_EQ(g.Text("TextCoins"), "$ " + std::to_string(c.coinsAfter));
        EXPECT_EQ(g.Events(), events);
        EXPECT_FALSE(g.cc->newCar);
    }
}

TEST(GarageCarousel, ShortOfCoinsOrGoalsTheBuyButtonOnlyRefuses) {
    Garage g;
    g.store().SetInt("coins", 45000);
    g.store().SetInt("CarSelected", 14);
    g.Build();
    g.Frame();
    g.cc->SelectVehicle();

    // One coin short of the GT86.
    g.store().SetInt("coins", 3999);
    // Setting Carint and calling SelectVehicle jumps straight to a car without walking there with
    // the arrows.
    g.cc->Carint = 1;
    g.cc->SelectVehicle();
    ASSERT_TRUE(g.Click("BuyCarButton"));
    EXPECT_TRUE(g.Shown("panelNoMoney"));
    EXPECT_FALSE(g.Shown("panelConfirm"));
    EXPECT_FALSE(g.Click("ConfirmBuyCarButton"));
    EXPECT_EQ(g.store().GetInt("unlockCar1"), 0);
    EXPECT_EQ(g.store().GetInt("coins"), 3999);
    // Closed by hand, because the STO part below expects this panel hidden and would otherwise see
    // the one left open here.
    g.objects["panelNoMoney"]->SetActive(false);

    // The STO with its goals unmet, affordable: the goal panel shakes, nothing opens.
    g.store().SetInt("coins", 60000);
    // The STO costs 50000, so 60000 coins rule out a refusal for lack of money and leave the unmet
    // goals as the sole reason.
    g.cc->Carint = 15;
    g.cc->SelectVehicle();
    ASSERT_TRUE(g.Click("BuyCarButton"));
    EXPECT_EQ(g.StateOf("PanelBlockSTO"), "BlockAnim");
    EXPECT_FALSE(g.Shown("panelConfirm"));
    EXPECT_FALSE(g.Shown("panelNoMoney"));

    // Straight after it, an affordable car opens the confirmation.
    ASSERT_TRUE(g.Click("BPrevCar"));
    // Car 14 costs 45000, which the 60000 coins cover. If the lock from the STO carried over to
    // the next car shown, the confirmation would stay shut here.
    ASSERT_TRUE(g.Click("BuyCarButton"));
    EXPECT_TRUE(g.Shown("panelConfirm"));
    // Neither refusals nor merely opening the confirmation may log anything; events belong to
    // completed purchases.
    EXPECT_TRUE(g.Events().empty());
}

// ---- the STO's three goals

struct StoCase {
    const char* name;
    std::vector<int> owned;
    int challengesWon;  // the first n of Race 1-6, Radar 1-5, Parkour 1-3
    float km;
    bool miles;
    bool groups, challenges, far;  // check marks
    const char* progress;          // after the caption
};

// The ownership cases fit four groups, cars 3-5, 6-8, 9-11 and 12-14, with one car needed from
// each. Cars 1 and 2 count for none: owning 1, 2, 9 and 12 makes four cars but leaves two groups
// empty. The other goals are 14 challenges and 200 km, and each is tested just short of its limit
// with the rest met.
TEST(GarageCarousel, StoOpensForPurchaseOnlyWithAllThreeGoals) {
    // The progress text is rounded but the goal is not: 199.5 km reads "200/200 KM" and still
    // leaves the third check mark off. In miles, 200 km is 124.27 and reads 124, while the stored
    // distance stays in kilometres.
    const StoCase kCases[] = {
        {"all goals", {3, 6, 9, 12}, 14, 200, false, true, true, true, "200/200 KM"},
        {"all goals, mi", {5, 8, 11, 14}, 14, 200, true, true, true, true, "124/124 MI"},
        {"1 challenge short, mi", {3, 6, 9, 12}, 13, 200, true, true, false, true, "124/124 MI"},
        {"just under 200 km", {4, 7, 10, 13}, 14, 199.5f, false, true, true, false, "200/200 KM"},
        {"only cars 1 and 2", {1, 2}, 14, 200, false, false, true, true, "200/200 KM"},
        {"1, 2 and the top groups", {1, 2, 9, 12}, 14, 200, false, false, true, true, "200/200 KM"},
        {"no group 12-14", {3, 6, 9}, 14, 200, false, false, true, true, "200/200 KM"},
        {"nothing", {}, 0, 0, false, false, false, false, "0/200 KM"},
    };
    const std::vector<std::string> kChallenges = {
        "Race1completed",    "Race2completed",   "Race3completed",  "Race4completed",
        "Race5completed",    "Race6completed",   "Radar1completed", "Radar2completed",
        "Radar3completed",   "Radar4completed",  "Radar5completed", "Parkour1completed",
        "Parkour2completed", "Parkour3completed"};
    for (const StoCase& c : kCases) {
        SCOPED_TRACE(c.name);
        Garage g;
        g.store().SetInt("coins", 50000);
        g.store().SetInt("CarSelected", 14);
        for (int car : c.owned)
            g.store().SetInt("unlockCar" + std::to_string(car), 1);
        // Each win stores a different positive number, 1 to 14, so a win cannot be recognised by
        // the value 1, nor can the values be added up: 13 wins would sum to 91, yet that case must
        // stay closed. With 13, the key left unset is Parkour3completed.
        for (int i = 0; i < c.challengesWon; ++i)
            g.store().SetInt(kChallenges[static_cast<size_t>(i)], i + 1);
        g.store().SetFloat("distance", c.km);
        g.store().SetInt("intUnits", c.miles ? 1 : 0);
        g.Build();
        g.Frame();
        // The caption is set by the test itself, so the expected text does not depend on any
        // language setting. It has to be in place before the arrow press that shows the STO and
        // writes the text.
        g.cc->stringDistanceSTO = "Goals";
        g.cc->SelectVehicle();
        ASSERT_TRUE(g.Click("BNextCar"));

        bool open = c.groups && c.challenges && c.far;
        EXPECT_EQ(g.cc->locked, !open);
        EXPECT_EQ(g.Shown("PanelBlockSTO"), !open);
        EXPECT_EQ(g.Shown("Check1"), c.groups);
        EXPECT_EQ(g.Shown("Check2"), c.challenges);
        EXPECT_EQ(g.Shown("Check3"), c.far);
        EXPECT_EQ(g.Text("distanceSTOtext"), std::string("Goals ") + c.progress);

        ASSERT_TRUE(g.Click("BuyCarButton"));
        EXPECT_EQ(g.Shown("panelConfirm"), open);
        if (!open) continue;
        ASSERT_TRUE(g.Click("ConfirmBuyCarButton"));
        EXPECT_EQ(g.store().GetInt("unlockCar15"), 1);
        EXPECT_EQ(g.store().GetInt("coins"), 0);
        // The size is asserted first, because indexing an empty log on the next line would be
        // undefined behaviour.
        ASSERT_EQ(g.Events().size(), 2u);
        EXPECT_EQ(g.Events()[0], "event Desbloqueado_Huracan");
    }
}

// ---- the reward cars

struct RewardCase {
    const char* name;
    int index;
    float km;
    bool miles;
    int found;
    bool met;
    const char* text;  // distanceText for 17 and 18, RecompensasText for 19
    // The bar follows the unrounded distance in kilometres, whatever unit is displayed. The
    // Cayenne at 20 km in miles shows this: its text reads 12/19, about 0.63, but the fill must be
    // 20/30, about 0.67.
    float fill;        // while the goal is unmet
    const char* event;
};

TEST(GarageCarousel, RewardCarsShowTheirProgressAndAreFreeOnceTheGoalIsMet) {
    // The displayed numbers fit rounding to the nearest whole with halves going to the even one:
    // 30 km is 18.64 mi and reads 19, where cutting off would give 18, while 2.5 km reads 2. The
    // goals sit at 15 km, 30 km and 50 bundles, and reaching the exact value is enough.
    const RewardCase kCases[] = {
        {"HotRod at 10 km", 17, 10, false, 0, false, "Drive 10/15 KM", 10.0f / 15, ""},
        {"HotRod in miles", 17, 10, true, 0, false, "Drive 6/9 MI", 10.0f / 15, ""},
        {"HotRod at 15 km", 17, 15, false, 0, true, "Drive 15/15 KM", 1, "Desbloqueado_HotRod"},
        {"Cayenne at 2.5 km", 18, 2.5f, false, 0, false, "Drive 2/30 KM", 2.5f / 30, ""},
        {"Cayenne in miles", 18, 20, true, 0, false, "Drive 12/19 MI", 20.0f / 30, ""},
        {"Cayenne at 30 km", 18, 30, false, 0, true, "Drive 30/30 KM", 1, "Desbloqueado_Cayenne"},
        {"Wrangler at 12", 19, 0, false, 12, false, "Bundles 12/50.", 12.0f / 50, ""},
        {"Wrangler at 50", 19, 0, false, 50, true, "Bundles 50/50.", 1, "Desbloqueado_Wrangler"},
    };
    for (const RewardCase& c : kCases) {
        SCOPED_TRACE(c.name);
        Garage g;
        g.store().SetInt("coins", 777);
        g.store().SetInt("CarSelected", c.index);
        g.store().SetFloat("distance", c.km);
        g.store().SetInt("intUnits", c.miles ? 1 : 0);
        g.store().SetInt("recompensasEncontradas", c.found);
        g.Build();
        g.Frame();
        g.cc->stringDistanceText = "Drive";
        g.cc->stringRecompensasText = "Bundles";
        g.cc->SelectVehicle();

        const std::string textName = c.index == 19 ? "RecompensasText" : "distanceText";
        EXPECT_EQ(g.Text(textName), c.text);
        EXPECT_TRUE(g.Shown(textName));
        EXPECT_TRUE(g.Shown("desbloquearText"));
        EXPECT_FALSE(g.Shown("priceText"));
        EXPECT_EQ(g.cc->locked, !c.met);
        EXPECT_EQ(g.Shown("panelDistance"), !c.met);
        EXPECT_EQ(g.Shown("NewBikeSecond"), c.met);
        EXPECT_NEAR(g.objects["fillDistance"]->GetComponent<engine::Image>()->fillAmount(), c.fill,
                    1e-5);

        // A single press decides the matter for these cars: either the progress panel shakes or
        // the car is unlocked at once, with no confirmation in between.
        ASSERT_TRUE(g.Click("BuyCarButton"));
        const std::string key = "unlockCar" + std::to_string(c.index);
        if (!c.met) {
            EXPECT_EQ(g.StateOf("panelDistance"), "BlockAnim");
            EXPECT_FALSE(g.Shown("panelNoMoney"));
            EXPECT_EQ(g.store().GetInt(key), 0);
            EXPECT_TRUE(g.Events().empty());
            continue;
        }
        EXPECT_EQ(g.store().GetInt(key), 1);
        // The 777 coins must come through unchanged, since a reward car is paid for by its goal
        // and not with money.
        EXPECT_EQ(g.store().GetInt("coins"), 777);
        EXPECT_EQ(g.Events(), std::vector<std::string>{std::string("event ") + c.event});
        EXPECT_TRUE(g.Shown("driveButton"));
        EXPECT_FALSE(g.Shown("panelDistance"));
        EXPECT_TRUE(g.cc->newCar);
    }
}

// ---- the selected car

TEST(GarageCarousel, SelectCarStoresTheIndexAndItsClass) {
    // Indexed by car number, so a car added to or moved within the roster needs its class changed
    // here too. Cars 16 and 17 have classes of their own, while 18 and 19 share those of the early
    // cars.
    const char* kClasses[kRosterSize] = {"D", "M", "M", "M", "M", "M", "C",  "C",  "C", "B",
                                         "B", "B", "A", "A", "A", "A", "CA", "HR", "D", "M"};
    Garage g;
    g.Build();
    g.Frame();
    for (int i = 0; i < kRosterSize; ++i) {
        SCOPED_TRACE(i);
        g.cc->Carint = i;
        g.cc->selectCar();
        EXPECT_EQ(g.store().GetInt("CarSelected"), i);
        EXPECT_EQ(g.store().GetString("classCar"), kClasses[i]);
        EXPECT_EQ(g.cc->CarSelected, i);
        EXPECT_TRUE(g.Shown("lightsON"));
    }
    // Above the roster the class is left as it was.
    g.cc->Carint = 20;
    g.cc->selectCar();
    EXPECT_EQ(g.store().GetInt("CarSelected"), 20);
    // This is the class car 19 stored in the last pass of the loop; the index 20 was stored, but
    // no class went with it.
    EXPECT_EQ(g.store().GetString("classCar"), "M");
}

// Tries the first index past the end, a negative one and a very large one. Each must fall back to
// car 0 before it can be used to index the roster arrays.
TEST(GarageCarousel, AStoredCarOutsideTheRosterShowsTheStarterCar) {
    for (int stored : {20, 25, -1, 1 << 30}) {
        SCOPED_TRACE(stored);
        Garage g;
        g.store().SetInt("CarSelected", stored);
        g.Build();
        g.Frame();
        EXPECT_EQ(g.cc->Carint, 0);
        EXPECT_EQ(g.cc->CarSelected, 0);
        EXPECT_EQ(g.ShownCars(), std::vector<int>{0});
        EXPECT_TRUE(g.Shown("lightsON"));
        // The fallback affects only what is shown and held in memory; the stored number is not
        // rewritten.
        EXPECT_EQ(g.store().GetInt("CarSelected"), stored);
    }
}

TEST(GarageCarousel, ArrowsWalkTheWholeRosterAndHideAtTheEnds) {
    Garage g;
    g.store().SetInt("CarSelected", 3);
    for (int i = 1; i < kRosterSize; ++i)
        g.store().SetInt("unlockCar" + std::to_string(i), 1);
    g.Build();
    g.Frame();
    EXPECT_TRUE(g.Shown("lightsON"));
    for (int i = 2; i >= 0; --i) {
        ASSERT_TRUE(g.Click("BPrevCar"));
        EXPECT_EQ(g.ShownCars(), std::vector<int>{i});
        EXPECT_FALSE(g.Shown("lightsON"));
    }
    EXPECT_FALSE(g.Shown("BackBottom"));
    // The click fails because the arrow's holder is hidden at the first car, which is separate
    // from the bounds check inside BackCar tested next.
    EXPECT_FALSE(g.Click("BPrevCar"));
    g.cc->BackCar();  // a direct call at the end does not leave the roster either
    EXPECT_EQ(g.cc->Carint, 0);

    for (int i = 1; i < kRosterSize; ++i) {
        SCOPED_TRACE(i);
        ASSERT_TRUE(g.Click("BNextCar"));
        EXPECT_EQ(g.cc->Carint, i);
        EXPECT_EQ(g.ShownCars(), std::vector<int>{i});
        // The lights mark the selected car, not the displayed one, so on the way up they come on
        // at car 3 alone.
        EXPECT_EQ(g.Shown("lightsON"), i == 3);
        EXPECT_TRUE(g.Shown("BackBottom"));
        EXPECT_EQ(g.Shown("NextBottom"), i != kRosterSize - 1);
        // Every controller hears of each step taken: three back from car 3 to car 0, then i
        // forward, so 22 at car 19. The direct BackCar call at the end of the roster moved nothing
        // and must not be counted.
        for (auto* controller : g.controllers)
            EXPECT_EQ(controller->coinUpdates, 3 + i);
    }
    EXPECT_FALSE(g.Click("BNextCar"));
    g.cc->NextCar();
    EXPECT_EQ(g.cc->Carint, kRosterSize - 1);

    for (int i = kRosterSize - 2; i >= 0; --i)
        ASSERT_TRUE(g.Click("BPrevCar"));
    EXPECT_EQ(g.ShownCars(), std::vector<int>{0});
    EXPECT_FALSE(g.Shown("BackBottom"));
    EXPECT_TRUE(g.Shown("NextBottom"));
}

TEST(GarageCarousel, ArrowsStopInTheCustomizeHub) {
    Garage g;
    g.Build(true);
    g.Frame();
    // Needs the garage built with a menu, since ZonaMenu lives there. A frame is run after each
    // change so that the carousel can respond to the new zone before the click.
    g.menu->ZonaMenu = 2;
    g.Frame();
    EXPECT_FALSE(g.Click("BNextCar"));
    g.menu->ZonaMenu = 1;
    g.Frame();
    EXPECT_TRUE(g.Click("BNextCar"));
    // The count is 1 and not 2, which proves that the press refused in zone 2 was dropped and not
    // carried out later.
    EXPECT_EQ(g.cc->Carint, 1);
}

// ---- the new-car badge

struct BadgeCase {
    float km;
    int found;
    std::vector<int> owned;
    bool badge;
    int leadsTo;  // -1: the badge does nothing
};

// With several goals met, the highest-numbered car not yet owned wins: 30 km and 50 bundles lead
// to 19, or to 18 once 19 is owned. With 15 km, 50 bundles and cars 17 and 19 owned nothing is
// left, because 18 needs 30 km.
TEST(GarageCarousel, NewCarBadgeLeadsToTheLastRewardCarWhoseGoalIsMet) {
    const BadgeCase kCases[] = {
        {30, 50, {}, true, 19},     {30, 50, {19}, true, 18},
        {30, 0, {}, true, 18},      {15, 0, {}, true, 17},
        {30, 0, {18}, true, 17},    {15, 50, {17, 19}, false, -1},
        {14.9f, 49, {}, false, -1}, {30, 50, {17, 18, 19}, false, -1},
    };
    for (const BadgeCase& c : kCases) {
        SCOPED_TRACE(::testing::Message()
                     << c.km << " km, " << c.found << " found, leads to " << c.leadsTo);
        Garage g;
        g.store().SetInt("CarSelected", 2);
        g.store().SetFloat("distance", c.km);
        g.store().SetInt("recompensasEncontradas", c.found);
        for (int car : c.owned)
            g.store().SetInt("unlockCar" + std::to_string(car), 1);
        g.Build();
        g.Frame();
        EXPECT_EQ(g.Shown("NewBikeMain"), c.badge);
        g.cc->NuevoCoche();  // as the badge's button, even while hidden
        if (c.leadsTo < 0) {
            EXPECT_EQ(g.cc->Carint, 2);
            EXPECT_EQ(g.ShownCars(), std::vector<int>{2});
            continue;
        }
        EXPECT_EQ(g.cc->Carint, c.leadsTo);
        EXPECT_EQ(g.ShownCars(), std::vector<int>{c.leadsTo});
        EXPECT_TRUE(g.Shown("NewBikeSecond"));
        // The car the badge leads to must be ready to take at once, so one press unlocks it
        // without another selection.
        ASSERT_TRUE(g.Click("BuyCarButton"));
        EXPECT_EQ(g.store().GetInt("unlockCar" + std::to_string(c.leadsTo)), 1);
    }
}

// ---- the new-car intro

TEST(GarageIntro, ShowcaseRunsTwentySecondsBetweenFades) {
    Garage g;
    g.store().SetInt("CarSelected", 16);
    g.store().SetFloat("distance", 15);
    g.Build();
    g.Frame();
    g.cc->SelectVehicle();
    ASSERT_TRUE(g.Click("BNextCar"));
    ASSERT_TRUE(g.Click("BuyCarButton"));  // the HotRod, free at 15 km
    ASSERT_TRUE(g.cc->newCar);

    // The intro's clock starts on the first frame after the purchase. Seven more frames bring it
    // to exactly 0.5 s, where nothing may change yet; the switch to the showcase comes on the
    // ninth, so the threshold has to be passed and not just reached.
    g.Frame();  // 0.0625 s
    EXPECT_TRUE(g.Shown("FadeOff"));
    EXPECT_FALSE(g.Shown("animCamera"));
    EXPECT_TRUE(g.Shown("Garage"));
    g.Frames(7);  // 0.5 s: not yet
    EXPECT_FALSE(g.Shown("animCamera"));
    g.Frame();
    EXPECT_TRUE(g.Shown("animCamera"));
    EXPECT_TRUE(g.Shown("DoubleTapObj"));
    EXPECT_FALSE(g.Shown("Garage"));
    EXPECT_FALSE(g.Shown("PanelSuperior"));
    EXPECT_EQ(g.StateOf("FadeOff"), "DegradadoNegativo");

    // Nine frames have run already, so this stops at frame 312, exactly 19.5 s. The closing fade
    // starts on the next one.
    g.Frames(312 - 9);  // 19.5 s
    EXPECT_EQ(g.StateOf("FadeOff"), "DegradadoNegativo");
    g.Frame();
    EXPECT_EQ(g.StateOf("FadeOff"), "_2DegradadoPositivo");
    // Frame 321, the first one past 20 s: the garage comes back while the overlay fades away
    // again, and newCar stays set until that fade has had its half second.
    g.Frames(8);  // 20.0625 s
    EXPECT_EQ(g.StateOf("FadeOff"), "DegradadoNegativo");
    EXPECT_FALSE(g.Shown("animCamera"));
    EXPECT_FALSE(g.Shown("DoubleTapObj"));
    EXPECT_TRUE(g.Shown("Garage"));
    EXPECT_TRUE(g.Shown("PanelSuperior"));
    EXPECT_TRUE(g.cc->newCar);
    g.Frames(7);  // 20.5 s
    EXPECT_TRUE(g.cc->newCar);
    g.Frame();
    EXPECT_FALSE(g.cc->newCar);
    // The clock must return to 0, or the intro for the next new car would begin partway through.
    EXPECT_EQ(g.cc->Timer, 0);
}

struct TapCase {
    int firstFrame;  // intro frame of the first press (16 frames a second)
    int gapFrames;
    bool skips;
};

// A gap of 4 frames, 0.25 s, still counts as a double tap and 5 frames, 0.3125 s, does not. In the
// case starting at frame 31 the first press falls at 1.9375 s and the second at 2.0625 s; only the
// second is inside the window, so nothing is skipped.
TEST(GarageIntro, DoubleTapSkipsToNineteenSecondsOnlyBetweenTwoAndNineteen) {
    const TapCase kCases[] = {
        {80, 2, true},    // at 5 s
        {80, 4, true},    // 0.25 s apart
        {80, 5, false},   // 0.3125 s apart
        {80, 16, false},  // 1 s apart
        {16, 2, false},   // within the first 2 s
        {31, 2, false},   // the first press before 2 s is not remembered
        {304, 2, false},  // after 19 s
    };
    for (const TapCase& c : kCases) {
        SCOPED_TRACE(::testing::Message() << "frame " << c.firstFrame << " gap " << c.gapFrames);
        Garage g;
        g.Build();
        g.Frame();
        // Starts the intro directly, without a purchase, so that frame 1 of the intro is the next
        // frame run.
        g.cc->newCar = true;
        auto& input = g.rt.Get<engine::Input>();
        // One press takes exactly one frame and is released afterwards, so the next one registers
        // as a new press. The waits before each press are therefore one frame shorter than the
        // frame numbers in the table.
        auto press = [&] {
            input.PressPointer();
            g.Frame();
            input.ReleasePointer();
        };
        g.Frames(c.firstFrame - 1);
        press();
        g.Frames(c.gapFrames - 1);
        press();
        // Without a skip the clock just shows the time elapsed: for frame 80 and a gap of 5 that
        // is 85 frames, 5.3125 s. With one, it is set to exactly 19.
        float expected = static_cast<float>(c.firstFrame + c.gapFrames) * kDt;
        EXPECT_FLOAT_EQ(g.cc->Timer, c.skips ? 19.0f : expected);
        if (!c.skips) continue;
        // From 19 s these 16 frames reach exactly 20 s, which is not yet past the threshold; the
        // following frame brings the garage back, and 8 more take the clock to 20.5625 s, beyond
        // the end at 20.5 s.
        g.Frames(16);  // 20 s: the garage is still away
        EXPECT_FALSE(g.Shown("Garage"));
        g.Frame();
        EXPECT_TRUE(g.Shown("Garage"));
        g.Frames(8);
        EXPECT_FALSE(g.cc->newCar);
    }
}

// ---- the store review

struct PromptCase {
    float played;
    int commentInt, closed;
    bool prompt;
};

// The prompt needs at least 180 s played, with 179.9 still too early, and both flags at 0. The
// menu's own button depends on commentInt alone, so closing the prompt leaves that way open.
TEST(GarageReview, PromptAfterThreeMinutesUntilAnsweredOrClosed) {
    const PromptCase kCases[] = {
        {179, 0, 0, false}, {179.9f, 0, 0, false}, {180, 0, 0, true},
        {900, 0, 0, true},  {180, 1, 0, false},    {180, 0, 1, false},
    };
    for (const PromptCase& c : kCases) {
        SCOPED_TRACE(::testing::Message()
                     << c.played << " s, commentInt " << c.commentInt << ", closed " << c.closed);
        Garage g;
        g.store().SetFloat("timerPlaying", c.played);
        g.store().SetInt("commentInt", c.commentInt);
        g.store().SetInt("oneTimeCommnetPopUp", c.closed);
        g.Build();
        g.Frame();
        EXPECT_EQ(g.Shown("panelComment"), c.prompt);
        EXPECT_EQ(g.Shown("reviewMenuB"), c.commentInt == 0);
    }

    // Closing the prompt is remembered and grants nothing.
    Garage g;
    g.store().SetFloat("timerPlaying", 200);
    g.Build();
    g.Frame();
    g.cc->closePanelComment();
    EXPECT_EQ(g.store().GetInt("oneTimeCommnetPopUp"), 1);
    EXPECT_EQ(g.store().GetInt("unlockCar16"), 0);
    EXPECT_EQ(g.store().GetInt("commentInt"), 0);
    EXPECT_TRUE(g.Shown("reviewMenuB"));
}

TEST(GarageReview, CanAmButtonReviewsThanksAfterHalfASecondAndConfirmShowsTheCar) {
    Garage g;
    g.store().SetInt("coins", 1234);
    g.store().SetInt("CarSelected", 16);
    g.Build();
    g.Frame();
    g.cc->SelectVehicle();
    EXPECT_TRUE(g.Shown("blockComment"));
    EXPECT_TRUE(g.Shown("commentText"));
    EXPECT_FALSE(g.Shown("priceText"));

    // For car 16 the buy button stands for the store page: this one press opens it, unlocks the
    // car and sets both flags, leaving the 1234 coins alone. The events and the intro wait for
    // confirmComment.
    ASSERT_TRUE(g.Click("BuyCarButton"));
    auto& store = g.store();
    EXPECT_EQ(store.GetInt("unlockCar16"), 1);
    EXPECT_EQ(store.GetInt("commentInt"), 1);
    EXPECT_EQ(store.GetInt("oneTimeCommnetPopUp"), 1);
    EXPECT_EQ(store.GetInt("coins"), 1234);
    EXPECT_EQ(g.Text("TextCoins"), "$ 1234");
    const std::string page = g.rt.Get<engine::Settings>().Get("store_url");
    // Rules out an empty setting first, so the comparison below cannot succeed by matching one
    // empty address with another.
    ASSERT_FALSE(page.empty());
    EXPECT_EQ(g.rt.Get<engine::Device>().openedUrls(), std::deque<std::string>{page});
    EXPECT_FALSE(g.cc->newCar);  // the intro waits for the confirmation
    EXPECT_TRUE(g.Events().empty());

    // Shown by hand so that its disappearance, when the thanks panel takes over after half a
    // second, can be observed.
    g.objects["panelComment"]->SetActive(true);
    g.Frames(8);  // 0.5 s
    EXPECT_FALSE(g.Shown("panelThanksComment"));
    g.Frame();
    EXPECT_TRUE(g.Shown("panelThanksComment"));
    EXPECT_FALSE(g.Shown("panelComment"));

    g.cc->confirmComment();
    EXPECT_EQ(g.Events(),
              (std::vector<std::string>{"event Click_Comentario", "event Desbloqueado_CanAm"}));
    EXPECT_FALSE(g.Shown("panelThanksComment"));
    EXPECT_FALSE(g.Shown("reviewMenuB"));
    EXPECT_TRUE(g.cc->newCar);
    EXPECT_EQ(g.cc->Carint, 16);
    EXPECT_TRUE(g.Shown("driveButton"));
    EXPECT_FALSE(g.Shown("blockComment"));
    EXPECT_FALSE(g.Shown("BuyCarButton"));
}

TEST(GarageReview, ConfirmingAReviewFromTheMainMenuOpensTheGarageOnTheCanAm) {
    Garage g;
    g.store().SetInt("CarSelected", 4);
    g.Build(true);
    g.Frame();
    ASSERT_EQ(g.menu->ZonaMenu, 0);
    // The same flow entered from the main menu, with no car on display to buy; confirmComment then
    // has to switch both the zone and the car by itself.
    g.cc->inMenuReview();
    g.cc->reviewFinish();
    g.Frames(9);
    ASSERT_TRUE(g.Shown("panelThanksComment"));
    g.cc->confirmComment();

    EXPECT_EQ(g.cc->Carint, 16);
    EXPECT_EQ(g.ShownCars(), std::vector<int>{16});
    EXPECT_EQ(g.menu->ZonaMenu, 1);
    EXPECT_TRUE(g.Shown("BloqueAleron"));  // the CanAm's tab locks
    EXPECT_TRUE(g.cc->newCar);
    EXPECT_TRUE(g.Shown("driveButton"));
    // Showing the CanAm does not select it: car 4 stays the stored choice until selectCar is
    // called.
    EXPECT_EQ(g.store().GetInt("CarSelected"), 4);
}

// ---- category buttons

TEST(GarageCarousel, CategoryButtonsLogAndShowTheLoadingOverlayForOneAndAHalfSeconds) {
    using Event = void (ChangeCar::*)();
    const std::pair<Event, const char*> kButtons[] = {
        {&ChangeCar::EventPaint, "Personalizacion_Pintura"},
        {&ChangeCar::EventVinilo, "Personalizacion_Vinilo"},
        {&ChangeCar::EventLlanta, "Personalizacion_Llanta"},
        {&ChangeCar::EventPintarLlanta, "Personalizacion_Pintar_Llanta"},
        {&ChangeCar::EventAleron, "Personalizacion_Aleron"},
        {&ChangeCar::EventColorNitro, "Personalizacion_Color_Nitro"},
    };
    for (const auto& [event, name] : kButtons) {
        SCOPED_TRACE(name);
        Garage g;
        g.Build();
        GameObject& canvas = g.rt.CreateObject("UI");
        // The overlay is expected as a child of the object with this tag, so the canvas must exist
        // before the button's event runs.
        canvas.SetTag("Canvas");
        engine::Template overlay{"FakeLoading", [](GameObject&) {}};
        g.cc->fakeLoading = &overlay;
        g.Frame();
        (g.cc->*event)();
        EXPECT_EQ(g.Events(), std::vector<std::string>{std::string("event ") + name});
        ASSERT_EQ(canvas.children().size(), 1u);
        GameObject* copy = canvas.children()[0];
        EXPECT_EQ(copy->name(), "FakeLoading(Clone)");
        // At 24 frames the overlay has lasted exactly 1.5 s and must still be the same copy; it
        // goes on the 25th.
        g.Frames(24);  // 1.5 s
        EXPECT_EQ(g.rt.Find("FakeLoading(Clone)"), copy);
        g.Frame();
        EXPECT_EQ(g.rt.Find("FakeLoading(Clone)"), nullptr);
    }
}

}  // namespace
