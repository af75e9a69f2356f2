#include "customization/members.h"

namespace brontavel {

CustomizationController& AddCustomization(engine::GameObject& carObject, const CarProfile& row) {
    if (row.model == "GT86") return carObject.AddComponent<CustomizationGT86>();
    return carObject.AddComponent<CustomizationController>(row);
}

DrivingApplier& AddDrivingApplier(engine::GameObject& carObject, const CarProfile& row) {
    if (row.model == "GT86") return carObject.AddComponent<GT86City>();
    return carObject.AddComponent<DrivingApplier>(row);
}

}  // namespace brontavel
