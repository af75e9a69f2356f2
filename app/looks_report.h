#pragma once
// The runner's report on what a player sees of a customizable car.
#include <iosfwd>
#include <string_view>

#include "engine/runtime.h"

namespace brontavel {

// "looks paint=#0A3C23 finish=gloss design=none rims=1 rimcolor=#A07828 spoiler=1
// flame=#FF7814" for the car object `name` (a garage car shown or not, or the driven car);
// false when it carries no car.
bool DescribeLooks(engine::Runtime& rt, std::string_view name, std::ostream& out);

}  // namespace brontavel
