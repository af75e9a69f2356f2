/*
 * Keeps the coin balance in the store and shows it on screen. Start seeds a first run before it
 * reads the balance, so a new player sees 5000 at once. AddMoney updates the store, the field and
 * the text together.
 */
#include "shell/manager_coins.h"

#include <algorithm>
#include <cmath>

#include "engine/analytics.h"
#include "engine/device.h"
#include "engine/numbers.h"
#include "engine/saturating.h"

namespace brontavel {

std::string CoinText(int coins) {
    return "$ " + std::to_string(coins);
}

void ManagerCoins::Awake() {
    rt().Get<engine::Device>().sleepTimeout = engine::Device::kNeverSleep;
}

void ManagerCoins::Start() {
    FirstRunSeed();
    coins = rt().store().GetInt("coins");
    ShowCoins();
}

void ManagerCoins::FirstRunSeed() {
    auto& store = rt().store();
    // firstCoins marks the seeding as done, so later starts keep the balance and log no device
    // event.
    if (store.GetInt("firstCoins") != 0) return;
    store.SetInt("coins", 5000);
    store.SetInt("firstCoins", 1);
    store.SetInt("distanciasSuperadas", 1);
    store.SetInt("multiplica", 1);
    store.SetInt("multiplicaM", 1);

    const auto& device = rt().Get<engine::Device>();
    int longSide = std::max(device.screenWidth, device.screenHeight);
    int shortSide = std::min(device.screenWidth, device.screenHeight);
    // Integer division: 2048 by 1536 gives 1, 2400 by 1080 gives 2 and counts as a phone whatever
    // its size.
    int quotient = shortSide == 0 ? 0 : longSide / shortSide;
    float diagonal = DeviceDiagonalSizeInInches(rt());
    rt().Get<engine::Analytics>().LogEvent(quotient <= 1 && diagonal > 6.5f ? "Tablet" : "Phone");
}

float ManagerCoins::DeviceDiagonalSizeInInches(engine::Runtime& rt) {
    const auto& device = rt.Get<engine::Device>();
    // IEEE division: an unknown dpi (0) gives an infinite diagonal.
    auto perInch = [&](int pixels) {
        float p = static_cast<float>(pixels);
        if (device.dpi != 0.0f) return p / device.dpi;
        // Zero pixels at zero dpi give NaN, which fails the size comparison, so the device is
        // logged as a phone.
        return p == 0.0f ? std::nanf("") : HUGE_VALF;
    };
    float w = perInch(device.screenWidth);
    float h = perInch(device.screenHeight);
    float diagonal = std::sqrt(w * w + h * h);
    rt.log().Write("Getting device inches: " + engine::FloatToString(diagonal));
    return diagonal;
}

void ManagerCoins::AddMoney() {
    // Adds to the stored balance, not to the field, which may be older; the sum stops at the int
    // limit instead of wrapping.
    const int sum = engine::SaturatingAdd(rt().store().GetInt("coins"), 5000);
    rt().store().SetInt("coins", sum);
    coins = sum;
    ShowCoins();
}

void ManagerCoins::ShowCoins() {
    if (auto* text = TextCoins.get()) text->text = CoinText(coins);
}

}  // namespace brontavel
