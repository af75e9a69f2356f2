/*
 * Finds a car definition by its garage or driving class name and attaches the matching component
 * to a car object. The overloads taking a name look the definition up, then hand it to those
 * taking a row.
 */
#include "customization/members.h"

namespace brontavel {

const CarDefinition* GarageMember(std::string_view className) {
    // Bound by reference, so the address returned is the listed entry's own and not that of a loop
    // copy.
    for (const CarDefinition& car : CustomizableCars())
        if (car.GarageClassName() == className) return &car;
    return nullptr;
}

const CarDefinition* DrivingMember(std::string_view className) {
    for (const CarDefinition& car : CustomizableCars())
        if (car.DrivingClassName() == className) return &car;
    return nullptr;
}

CustomizationController& AddCustomization(engine::GameObject& carObject, const CarDefinition& row) {
    return carObject.AddComponent<CustomizationController>(row);
}

DrivingApplier& AddDrivingApplier(engine::GameObject& carObject, const CarDefinition& row) {
    // The applier keeps a pointer to the row, which must therefore outlive it.
    return carObject.AddComponent<DrivingApplier>(row);
}

CustomizationController* AddCustomization(engine::GameObject& carObject,
                                          std::string_view className) {
    const CarDefinition* car = GarageMember(className);
    return car ? &AddCustomization(carObject, *car) : nullptr;
}

DrivingApplier* AddDrivingApplier(engine::GameObject& carObject, std::string_view className) {
    const CarDefinition* car = DrivingMember(className);
    return car ? &AddDrivingApplier(carObject, *car) : nullptr;
}

}  // namespace brontavel
