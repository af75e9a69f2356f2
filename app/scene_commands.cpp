// The runner's commands for the scenes and their objects: the open scenes, objects by name
// and by component, the main camera and the graphics settings.
#include <cstdlib>
#include <cxxabi.h>
#include <ostream>
#include <typeinfo>

#include "app/command_args.h"
#include "app/commands.h"
#include "app/report_format.h"
#include "engine/device.h"
#include "engine/graphics.h"
#include "engine/render.h"
#include "engine/render_scale.h"
#include "garage/manager_menu.h"

namespace brontavel {

namespace {

// An object by exact name, active or not (the first in scene order).
engine::GameObject* FindAny(engine::Runtime& rt, std::string_view name) {
    engine::GameObject* found = nullptr;
    // The walk visits every object and can't be cut short, so the test on found keeps the first
    // match.
    rt.ForEachObject([&](engine::GameObject& o) {
        if (!found && o.name() == name) found = &o;
    });
    return found;
}

// "Root/Child/Object": the names from the object's root down to it.
std::string PathOf(const engine::GameObject& o) {
    std::string path = o.name();
    // Climbs from the parent to the root, putting each name in front: "Object", then
    // "Child/Object", then "Root/Child/Object".
    for (const engine::GameObject* p = o.parent(); p; p = p->parent()) path = p->name() + "/" + path;
    return path;
}

// The class name of a component, without its namespace ("RewardCash").
std::string ClassName(const engine::Component& c) {
    // Taken through a reference, typeid names the object's own class and not the base, so a
    // derived component is listed under its derived name only.
    const char* mangled = typeid(c).name();
    int status = 0;
    // The demangler allocates its result with malloc, so it must be released with free. On failure
    // the pointer is null, which free accepts, and the mangled name is used in its place.
    char* demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    std::string name = status == 0 && demangled ? demangled : mangled;
    std::free(demangled);
    // Everything up to the last "::" is cut, so "brontavel::CameraController" becomes
    // "CameraController".
    const size_t colon = name.rfind("::");
    return colon == std::string::npos ? name : name.substr(colon + 2);
}

Outcome Scene(CommandCall& c) {
    c.out << "scenes:";
    // Each scene prints as its build index, a colon and its name; the star marks the active one.
    for (engine::Scene* s : c.rt.openScenes())
        c.out << " " << s->buildIndex() << ":" << s->name()
              << (s == c.rt.activeScene() ? "*" : "");
    c.out << "\n";
    return Outcome::Ok;
}

Outcome Find(CommandCall& c) {
    if (!c.Named("find NAME")) return Outcome::Error;
    // The runtime's lookup sees active objects only, so it is asked first. FindAny ignores the
    // active state, and a hit there after a miss here means the object is inactive.
    if (c.rt.Find(c.arg))
        c.out << c.arg << " active\n";
    else if (FindAny(c.rt, c.arg))
        c.out << c.arg << " inactive\n";
    else
        c.out << c.arg << " absent\n";
    return Outcome::Ok;
}

Outcome Objects(CommandCall& c) {
    // A class name is a single word, so an argument with a space or tab in it is refused before
    // the walk starts.
    if (c.arg.empty() || c.arg.find_first_of(" \t") != std::string::npos)
        return c.Fail("expected: objects COMPONENT");
    c.out << "objects " << c.arg << ":";
    c.rt.ForEachObject([&](engine::GameObject& o) {
        // This return leaves the callback for one object only; the walk goes on with the next. An
        // object under an inactive parent is skipped too.
        if (!o.activeInHierarchy()) return;
        for (const auto& component : o.components())
            if (!component->destroyed() && ClassName(*component) == c.arg) {
                // Returning after the first match lists an object once, even when it carries two
                // components of the class.
                c.out << " " << PathOf(o);
                return;
            }
    });
    c.out << "\n";
    return Outcome::Ok;
}

// The menu's two camera components share the camera object; one drives it at a time.
std::string CameraDriver(engine::GameObject& obj) {
    std::string driver;
    // Joins the parts with commas: with both components enabled the result reads like "view 0
    // Name, orbit".
    auto add = [&](const std::string& what) { driver += (driver.empty() ? "" : ", ") + what; };
    if (auto* view = obj.GetComponent<CameraController>(); view && view->enabled()) {
        // Stays "view ?" when the current view is unset or isn't in the list.
        std::string which = "view ?";
        // An empty current view matches nothing. Without that test an empty list entry would equal
        // it, and its name would be read through a null pointer. If a view is listed twice, the
        // later index is shown.
        for (size_t i = 0; i < view->views.size(); ++i)
            if (view->currentView && view->views[i].get() == view->currentView.get())
                which = "view " + std::to_string(i) + " " + view->views[i]->name();
        add(which);
    }
    if (auto* orbit = obj.GetComponent<CameraRotate>(); orbit && orbit->enabled()) add("orbit");
    return driver.empty() ? "none" : driver;
}

Outcome Camera(CommandCall& c) {
    if (!c.Bare()) return Outcome::Error;
    // Having no main camera is an answer and not an error, so a script carries on.
    engine::Camera* cam = engine::MainCamera(c.rt);
    if (!cam) {
        c.out << "camera: none\n";
        return Outcome::Ok;
    }
    const auto& tr = cam->transform();
    const auto& vp = cam->viewport;
    // Position and viewport are printed as they are, while the rotation goes through Angles, so a
    // pitch of -10 reads 350.
    c.out << "camera: " << cam->name() << "\n"
          << "camera position: " << Vec(tr.position()) << "\n"
          << "camera rotation: " << Angles(tr.eulerAngles()) << "\n"
          << "camera fov: " << Num(cam->fieldOfView) << "\n"
          << "camera far: " << Num(cam->farClip) << "\n"
          << "camera viewport: " << Num(vp.x) << " " << Num(vp.y) << " " << Num(vp.w) << " "
          << Num(vp.h) << "\n"
          << "camera driver: " << CameraDriver(cam->gameObject()) << "\n";
    return Outcome::Ok;
}

Outcome Graphics(CommandCall& c) {
    if (!c.Bare()) return Outcome::Error;
    const auto& device = c.rt.Get<engine::Device>();
    const auto& graphics = c.rt.Get<engine::Graphics>();
    int level = device.qualityLevel();
    const auto& names = device.qualityNames();
    c.out << "graphics quality: " << level;
    // The level is checked against both ends before it is used as an index. A level without a name
    // prints as its number alone.
    if (level >= 0 && static_cast<size_t>(level) < names.size())
        c.out << " " << names[static_cast<size_t>(level)];
    c.out << "\ngraphics render scale: ";
    engine::Camera* cam = engine::MainCamera(c.rt);
    // Null either without a main camera or when that camera has no such component; both print
    // "none".
    auto* scale = cam ? cam->gameObject().GetComponent<engine::RenderScale>() : nullptr;
    // Three scales are shown: the one in effect, then the dynamic and static settings. The final
    // word tells whether the component is active and enabled.
    if (scale)
        c.out << Num(scale->appliedScale()) << " set " << Num(scale->dynamicScale) << " static "
              << Num(scale->staticScale) << " antialiasing " << scale->antialiasing << " "
              << (scale->isActiveAndEnabled() ? "on" : "off") << "\n";
    else
        c.out << "none\n";
    c.out << "graphics target frame rate: " << device.targetFrameRate << "\n"
          << "graphics shadow distance: " << Num(graphics.shadowDistance) << "\n"
          << "graphics lod limit: " << graphics.maximumLODLevel << "\n";
    return Outcome::Ok;
}

// The fields are the name typed, the usage text, the help text and the function to run.
constexpr Command kCommands[] = {
    {"scene", "scene", "prints the open scenes", Scene},
    {"find", "find NAME", "prints whether an object is active, inactive or absent", Find},
    {"objects", "objects COMPONENT", "prints the active objects carrying a component", Objects},
    {"camera", "camera", "prints the main camera", Camera},
    {"graphics", "graphics", "prints the quality and render settings", Graphics},
};

}  // namespace

// The table has static storage, so the span stays valid for the whole run.
std::span<const Command> SceneAndObjectCommands() { return kCommands; }

}  // namespace brontavel
