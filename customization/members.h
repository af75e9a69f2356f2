#pragma once
// The named members of the two customization families: Customization<model> for the garage
// car objects and <model>City for the driving car templates, each the family class on its
// car's profile row. Cars without a named class yet get the family class on their row.
#include "engine/object.h"
#include "customization/customization_controller.h"
#include "customization/driving_applier.h"

namespace brontavel {

class CustomizationGT86 final : public CustomizationController {
  public:
    CustomizationGT86() : CustomizationController(RequireProfile("GT86")) {}
};

class GT86City final : public DrivingApplier {
  public:
    GT86City() : DrivingApplier(RequireProfile("GT86")) {}
};

// Adds the car's garage controller (its named member when there is one) to the object.
CustomizationController& AddCustomization(engine::GameObject& carObject, const CarProfile& row);
// Adds the car's driving applier (its named member when there is one) to the object.
DrivingApplier& AddDrivingApplier(engine::GameObject& carObject, const CarProfile& row);

}  // namespace brontavel
