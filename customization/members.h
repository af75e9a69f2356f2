#pragma once
// The named members of the two customization families: "Customization<model>" for the garage
// car objects and "<model>City" for the driving car templates. Each name is the one family
// class on its car's definition, registered for every car the family serves.
#include <string_view>

#include "cars/definitions.h"
#include "engine/object.h"
#include "customization/customization_controller.h"
#include "customization/driving_applier.h"

namespace brontavel {

// The car a garage member name ("CustomizationGT86") stands for, or nullptr.
const CarDefinition* GarageMember(std::string_view className);
// The car a driving member name ("GT86City") stands for, or nullptr.
const CarDefinition* DrivingMember(std::string_view className);

// Adds the car's garage controller to the object.
CustomizationController& AddCustomization(engine::GameObject& carObject, const CarDefinition& row);
// Adds the car's driving applier to the object.
DrivingApplier& AddDrivingApplier(engine::GameObject& carObject, const CarDefinition& row);
// Adds the member of that name, or nothing (nullptr) for a name no served car has.
CustomizationController* AddCustomization(engine::GameObject& carObject,
                                          std::string_view className);
DrivingApplier* AddDrivingApplier(engine::GameObject& carObject, std::string_view className);

}  // namespace brontavel
