#pragma once
// The coin balance shown on screen, the first-run seed and the device class event.
#include <string>

#include "engine/runtime.h"
#include "engine/ui.h"

namespace brontavel {

// "$ " followed by the balance.
std::string CoinText(int coins);

class ManagerCoins : public engine::Component {
  public:
    int coins = 0;
    engine::Ref<engine::Text> TextCoins;

    void Awake() override;
    void Start() override;
    void AddMoney();
    static float DeviceDiagonalSizeInInches(engine::Runtime& rt);

  private:
    void FirstRunSeed();
    void ShowCoins();
};

}  // namespace brontavel
