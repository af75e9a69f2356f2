/*
 * Looks the active car up again on every query, so a car that is disabled, loses control or passes
 * to a driver script drops out at the next call; the readings then fall back to 0, false and
 * direction 1.
 */
#include "engine/car_dashboard.h"

#include "engine/runtime.h"

namespace engine {

CarController* CarDashboardInput::activeCar() const {
    CarController* car = rt().Get<ActivePlayerCar>().car.get();
    if (!car || !car->isActiveAndEnabled() || !car->canControl || car->externallyControlled)
        return nullptr;
    return car;
}

float CarDashboardInput::KPH() const {
    CarController* car = activeCar();
    return car ? car->speed() : 0;
}

float CarDashboardInput::Gear() const {
    CarController* car = activeCar();
    // Third gear reads 2; neutral also reads 0, so only IsInNeutral tells it from first.
    return car && car->gear() > 0 ? static_cast<float>(car->gear() - 1) : 0;
}

bool CarDashboardInput::IsInNeutral() const {
    CarController* car = activeCar();
    return car && car->neutral();
}

bool CarDashboardInput::IsChangingGear() const {
    CarController* car = activeCar();
    return car && car->changingGear();
}

int CarDashboardInput::Direction() const {
    CarController* car = activeCar();
    return car && car->reversing() ? -1 : 1;
}

}  // namespace engine
