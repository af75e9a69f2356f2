/*
 * Passes the quality level to Device, which clamps it, and remembers the expensive-changes flag.
 */
#include "engine/graphics.h"

#include "engine/device.h"
#include "engine/runtime.h"

namespace engine {

void Graphics::SetQualityLevel(int level, bool applyExpensiveChanges) {
    rt_.Get<Device>().SetQualityLevel(level);
    expensive_ = applyExpensiveChanges;
}

}  // namespace engine
