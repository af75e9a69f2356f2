#pragma once
// The nitro unlock counters: "<model>NOS" per roster car, raised by one per rewarded video
// watched for that car, and the count at which the car's nitro is unlocked.
#include <string>

#include "cars/definitions.h"

namespace brontavel {

// Videos that unlock a car's nitro. The garage nitro manager, the driving nitro manager and
// every car's applier all read this one value.
inline constexpr int kNitroTarget = 3;

// "<model>NOS" for a roster index, "" outside 0..19.
inline std::string NitroCounterKey(int index) {
    const CarDefinition* car = RosterAt(index);
    return car ? std::string(car->model) + "NOS" : std::string();
}

}  // namespace brontavel
