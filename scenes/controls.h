#pragma once
// The keyboard's and the pad's bindings to the driving controls and the back key.
#include <vector>

#include "engine/key_bindings.h"

namespace brontavel {

std::vector<engine::KeyBinding> Controls();

}  // namespace brontavel
