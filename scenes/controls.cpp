/*
 * Lists which keyboard or pad input drives which named control, one pair at a time; several inputs
 * can share a control, but no input is listed twice.
 */
#include "scenes/controls.h"

namespace brontavel {

std::vector<engine::KeyBinding> Controls() {
    std::vector<engine::KeyBinding> b;
    for (const char* k : {"UpArrow", "W"}) b.push_back({k, "Gas"});
    for (const char* k : {"DownArrow", "S"}) b.push_back({k, "Brake"});
    for (const char* k : {"LeftArrow", "A"}) b.push_back({k, "Left"});
    for (const char* k : {"RightArrow", "D"}) b.push_back({k, "Right"});
    b.push_back({"Space", "Handbrake"});
    for (const char* k : {"LeftShift", "RightShift"}) b.push_back({k, "NOS"});
    b.push_back({"R", "ButtonRetryCheckpoint"});
    b.push_back({"C", "RearView"});
    // `#back` is marked off from the control names by its `#`, and the pad's b button sends the
    // same.
    b.push_back({"Escape", "#back"});
    // a pad: triggers for gas and brake, the stick steers, A handbrake, X nitro, Y rear view
    b.push_back({"pad:righttrigger", "Gas"});
    b.push_back({"pad:lefttrigger", "Brake"});
    // The stick's horizontal axis is split by sign into two bindings.
    b.push_back({"pad:leftx-", "Left"});
    b.push_back({"pad:leftx+", "Right"});
    b.push_back({"pad:a", "Handbrake"});
    b.push_back({"pad:x", "NOS"});
    b.push_back({"pad:y", "RearView"});
    b.push_back({"pad:back", "ButtonRetryCheckpoint"});
    b.push_back({"pad:b", "#back"});
    return b;
}

}  // namespace brontavel
