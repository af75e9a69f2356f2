#pragma once
// What the menu asks of every car's garage customization controller.
#include "engine/runtime.h"

namespace brontavel {

class GarageCarController : public engine::Component {
  public:
    // The roster index of the car object this controller sits on.
    int COCHEAHORA = 0;
    // Re-applies the saved customization to the garage car.
    virtual void CargarCustomizaciones() = 0;
    // Re-reads "coins" into the controller's cached balance.
    virtual void UpdateCoins() = 0;
};

}  // namespace brontavel
