// The garage of the real menu scene, reached as a player reaches it: the category buttons with
// their events and loading overlay, the nitro button, the money button and the buy buttons.
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "engine/ads.h"
#include "garage/change_car.h"
#include "garage/manager_menu.h"
#include "garage/nitro_manager.h"
#include "tests/harness.h"

using brontavel::ChangeCar;
using brontavel::ManagerMenu;
using brontavel::testing::Game;

namespace {

constexpr float kDt = 1.0f / 64;

// The menu with consent given; `keys` are stored before it opens. No rewarded video ever
// loads, so a locked nitro button opens the no-connection panel.
struct Garage {
    Game g;
    explicit Garage(std::vector<std::pair<std::string, int>> keys = {}) {
        g.rt().Get<engine::ads::MobileAds>().behaviour().loadsSucceed = false;
        g.store().SetInt("Privacy", 1);
        for (const auto& [key, value] : keys)
            g.store().SetInt(key, value);
        g.Launch();
        g.Frames(1, kDt);
    }
    ManagerMenu& menu() { return *g.Component<ManagerMenu>("ManagerMenu"); }
    ChangeCar& cars() { return *g.Component<ChangeCar>("ManagerMenu"); }
    void Open(const std::string& button) {
        g.Click(button);
        g.Wait(1, kDt);
    }
    void OpenHub() {
        Open("ClickGarage");
        Open("BCustomize");
        ASSERT_EQ(menu().ZonaMenu, 2);
    }
    int Count(const std::string& event) {
        auto names = g.EventNames();
        return static_cast<int>(std::count(names.begin(), names.end(), event));
    }
};

}  // namespace

// ---- the nitro-colour category button

TEST(GarageScene, NitroButtonLogsItsCategoryAndDoesTheNitroManagersPart) {
    const struct {
        const char* name;
        int shown;    // CarSelected: the car the garage opens on
        int counter;  // its "<model>NOS"
        bool unlocked;
    } cases[] = {
        {"starter car", 0, 0, true},
        {"GT86 unlocked", 1, 3, true},
        {"GT86 locked", 1, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Garage s({{"unlockCar1", 1},
                  {"CarSelected", c.shown},
                  {brontavel::NitroCounterKey(c.shown), c.counter}});
        s.Open("ClickGarage");
        // Walking the carousel rebinds the nitro button twice.
        if (c.shown == 0) {
            s.g.Click("BNextCar");
            s.g.Frames(1, kDt);
            s.g.Click("BBackCar");
        } else {
            s.g.Click("BBackCar");
            s.g.Frames(1, kDt);
            s.g.Click("BNextCar");
        }
        s.g.Frames(1, kDt);
        s.Open("BCustomize");
        ASSERT_EQ(s.menu().ZonaMenu, 2);

        // The category's listener and the nitro manager's one, however often it rebound.
        EXPECT_EQ(s.g.Component<engine::Button>("NitroButton")->onClick.listenerCount(), 2u);
        s.g.Click("NitroButton");
        EXPECT_EQ(s.Count("Personalizacion_Color_Nitro"), 1);
        if (c.unlocked) {
            EXPECT_EQ(s.menu().ZonaMenu, 7);
            s.g.Wait(1, kDt);
            EXPECT_TRUE(s.g.Active("PanelNitroColor"));
        } else {
            EXPECT_EQ(s.menu().ZonaMenu, 2);
            EXPECT_TRUE(s.g.Active("PanelInternet"));
        }
    }
}

// ---- the category buttons' loading overlay

TEST(GarageScene, EveryCategoryButtonLogsAndShowsTheLoadingOverlayForOneAndAHalfSeconds) {
    const std::pair<const char*, const char*> kButtons[] = {
        {"ClickLlantas", "Personalizacion_Llanta"},
        {"ClickPintura", "Personalizacion_Pintura"},
        {"ClickLlantasPintura", "Personalizacion_Pintar_Llanta"},
        {"ClickDiseño", "Personalizacion_Vinilo"},
        {"ClickAleron", "Personalizacion_Aleron"},
        {"NitroButton", "Personalizacion_Color_Nitro"},
    };
    for (const auto& [button, event] : kButtons) {
        SCOPED_TRACE(button);
        Garage s;
        s.OpenHub();
        ASSERT_FALSE(s.g.Active("FakeLoading(Clone)"));
        s.g.Click(button);
        EXPECT_EQ(s.Count(event), 1);
        engine::GameObject* overlay = s.g.rt().Find("FakeLoading(Clone)");
        ASSERT_NE(overlay, nullptr);
        ASSERT_NE(overlay->parent(), nullptr);
        EXPECT_EQ(overlay->parent()->name(), "Canvas");
        EXPECT_NE(overlay->GetComponent<brontavel::FakeLoading>(), nullptr);
        s.g.Frames(96, kDt);  // 1.5 s
        EXPECT_EQ(s.g.rt().Find("FakeLoading(Clone)"), overlay);
        s.g.Frames(1, kDt);
        EXPECT_FALSE(s.g.Active("FakeLoading(Clone)"));
    }
}

// ---- the money button

TEST(GarageScene, TheMainMenuMoneyButtonAddsFiveThousandAndTheGarageSpendsThem) {
    Garage s({{"firstCoins", 1}, {"coins", 120}});
    ASSERT_EQ(s.g.TextOf("TextCoins"), "$ 120");
    s.g.Click("AddMoney");
    EXPECT_EQ(s.g.store().GetInt("coins"), 5120);
    EXPECT_EQ(s.g.TextOf("TextCoins"), "$ 5120");
    s.g.Click("AddMoney");
    EXPECT_EQ(s.g.store().GetInt("coins"), 10120);
    EXPECT_EQ(s.g.TextOf("TextCoins"), "$ 10120");

    // The garage counts the added coins: the GT86 (4000) is bought from them.
    s.Open("ClickGarage");
    EXPECT_FALSE(s.g.Active("AddMoney"));
    s.g.Click("BNextCar");
    s.g.Click("BuyCarButton");
    s.g.Click("ConfirmBuyCarButton");
    EXPECT_EQ(s.g.store().GetInt("unlockCar1"), 1);
    EXPECT_EQ(s.g.store().GetInt("coins"), 6120);
    EXPECT_EQ(s.g.TextOf("TextCoins"), "$ 6120");
}

// ---- buying twice in one frame

namespace {

struct DoublePress {
    const char* name;
    std::vector<const char*> open;     // from the garage on the GT86
    std::vector<const char*> preview;  // a preview that differs from what is saved
    const char* buy;
    int price;
};

int Spends(Game& g) {
    int n = 0;
    for (const auto& e : g.rt().Get<engine::Analytics>().events())
        n += e.name == "spend_virtual_currency";
    return n;
}

}  // namespace

TEST(GarageScene, ASecondPressOfABuyButtonBeforeTheNextFrameChargesNothing) {
    const DoublePress kRows[] = {
        {"rim colour",
         {"BCustomize", "ClickLlantasPintura"},
         {"BW1"},
         "ComprarPinturaLlantas",
         150},
        {"rims", {"BCustomize", "ClickLlantas"}, {"BNextWheel"}, "ComprarLlanta", 250},
        {"paint and finish",
         {"BCustomize", "ClickPintura"},
         {"Brillo", "BP1"},
         "ComprarPintura",
         150},
        {"finish only", {"BCustomize", "ClickPintura"}, {"Cromada"}, "ComprarPintura", 200},
        {"design", {"BCustomize", "ClickDiseño"}, {"BNextDesing"}, "ComprarDiseño", 250},
        {"nitro colour", {"BCustomize", "NitroButton"}, {"NColor1"}, "ComprarColorNitro", 200},
        {"spoiler", {"BCustomize", "ClickAleron"}, {"BNextAleron"}, "ComprarAleron", 300},
        {"car", {}, {"BuyCarButton"}, "ConfirmBuyCarButton", 4000},
    };
    for (const DoublePress& row : kRows) {
        SCOPED_TRACE(row.name);
        const bool car = std::string(row.name) == "car";
        Garage s({{"firstCoins", 1},
                  {"coins", 100000},
                  {"CarSelected", 1},
                  {"unlockCar1", car ? 0 : 1},
                  {"GT86NOS", 3}});
        s.Open("ClickGarage");
        for (const char* button : row.open)
            s.Open(button);
        for (const char* button : row.preview)
            s.g.Click(button);
        s.g.Frames(1, kDt);  // the buy button's rule sees the preview

        s.g.Click(row.buy);
        engine::Click(s.g.rt(), row.buy);  // refused or not, it must not buy again
        s.g.Frames(1, kDt);
        engine::Click(s.g.rt(), row.buy);
        s.g.Frames(1, kDt);
        EXPECT_EQ(s.g.store().GetInt("coins"), 100000 - row.price);
        EXPECT_EQ(s.g.TextOf("TextCoins"), "$ " + std::to_string(100000 - row.price));
        EXPECT_EQ(Spends(s.g), 1);
    }
}
