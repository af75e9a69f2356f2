// The object trees the scene and template builders make, line by line against the committed
// dump in tests/data/scene_trees.txt: every object's path, active flag, layer and tag, pose, and
// its components in order with what a player or script reads off them. A builder may be
// rearranged freely as long as this stays the same. After a change meant to alter a tree, write
// the file again with BRONTAVEL_WRITE_SCENE_TREES=1 and review its diff.
#include <array>
#include <cxxabi.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

#include "cars/definitions.h"
#include "driving/challenge_courses.h"
#include "driving/mission_launch.h"
#include "driving/race_courses.h"
#include "engine/animator.h"
#include "engine/physics.h"
#include "engine/render.h"
#include "engine/resources.h"
#include "engine/rigid_body.h"
#include "engine/ui.h"
#include "scenes/driving_extras.h"
#include "scenes/garage_car.h"
#include "scenes/physics_car.h"
#include "scenes/proving_ground.h"
#include "scenes/zone_scenes.h"
#include "shell/localization.h"
#include "tests/harness.h"

namespace {

using brontavel::testing::Lines;

using brontavel::testing::Game;
using engine::GameObject;

// Turns the object trees of the scene and template builders into text and compares it with a
// committed file. Dumper wraps scene builders so that each tree is written right after it is
// built, and DumpAll adds the streamed parts, the traffic and the templates in a fixed order under
// "===" and "---" headings. One test compares that text or, on request, writes it to the file; the
// other searches it for UI elements without a place. The wording and order of the output are
// therefore shared: a change to the format means a new committed file and may affect the search.
constexpr const char* kGolden = BRONTAVEL_SOURCE_DIR "/tests/data/scene_trees.txt";

std::string ClassName(const engine::Component& c) {
    // On a reference to a polymorphic object typeid gives the real class, not Component.
    const char* mangled = typeid(c).name();
    int status = 0;
    // The demangler returns memory from malloc, so the pointer must release it with free and not
    // delete. If demangling fails, the raw name is used.
    std::unique_ptr<char, void (*)(void*)> name(
        abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
    return status == 0 && name ? name.get() : mangled;
}

std::string Num(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.3f", static_cast<double>(v));
    std::string s = buf;
    // A tiny negative such as -0.0002 rounds to "-0.000". Folding it into "0.000" keeps rounding
    // noise around zero from showing up as a changed tree.
    return s == "-0.000" ? "0.000" : s;
}

std::string Vec(engine::Vector3 v) {
    return "(" + Num(v.x) + " " + Num(v.y) + " " + Num(v.z) + ")";
}
std::string Vec(engine::Vector2 v) {
    return "(" + Num(v.x) + " " + Num(v.y) + ")";
}

// What a player or script relies on of one component, after its class name.
std::string Details(const engine::Component& c) {
    std::ostringstream o;
    // The checks are independent ifs and not a chain, so a component that is several of these
    // types gets the details of each. Their order is the order of the text in the committed file.
    if (!c.enabled()) o << " off";
    if (auto* t = dynamic_cast<const engine::Text*>(&c)) o << " text=\"" << t->text << '"';
    if (auto* l = dynamic_cast<const brontavel::LocalizedTextComponent*>(&c))
        o << " code=" << l->localizedCode;
    if (auto* b = dynamic_cast<const engine::Button*>(&c))
        o << " listeners=" << b->onClick.listenerCount() << (b->interactable ? "" : " inert");
    if (auto* s = dynamic_cast<const engine::Slider*>(&c))
        o << " range=" << Num(s->minValue) << ".." << Num(s->maxValue)
          << " value=" << Num(s->value()) << " listeners=" << s->onValueChanged.listenerCount();
    if (auto* d = dynamic_cast<const engine::Dropdown*>(&c))
        o << " options=" << d->options.size() << " value=" << d->value()
          << " listeners=" << d->onValueChanged.listenerCount();
    if (auto* r = dynamic_cast<const engine::RectTransform*>(&c)) {
        // Anchors and pivot are written only when they are off the centre, and the position only
        // when it is not zero; the size is always there.
        if (!(r->anchorMin == engine::Vector2{0.5f, 0.5f}) || !(r->anchorMax == engine::Vector2{0.5f, 0.5f}))
            o << " anchors=" << Vec(r->anchorMin) << Vec(r->anchorMax);
        if (!(r->pivot == engine::Vector2{0.5f, 0.5f})) o << " pivot=" << Vec(r->pivot);
        if (r->anchoredPosition.x != 0 || r->anchoredPosition.y != 0)
            o << " at=" << Vec(r->anchoredPosition);
        o << " size=" << Vec(r->sizeDelta);
        // EveryUiElementHasARect looks for this very word. If it were renamed here alone, that
        // test would find nothing and pass.
        if (!r->placed) o << " unplaced";
    }
    if (auto* i = dynamic_cast<const engine::Image*>(&c); i && !i->sprite.empty())
        o << " sprite=" << i->sprite;
    if (auto* v = dynamic_cast<const engine::Canvas*>(&c)) o << " order=" << v->sortingOrder;
    if (auto* a = dynamic_cast<const engine::Animator*>(&c); a && !a->currentState().empty())
        o << " state=" << a->currentState();
    if (auto* m = dynamic_cast<const engine::MeshRenderer*>(&c)) {
        // Written as the enumerator's number, so reordering the enum changes the dump although no
        // builder did.
        o << " shape=" << static_cast<int>(m->shape);
        if (!m->meshName.empty()) o << " mesh=" << m->meshName;
        for (const auto& mat : m->materials)
            o << " mat=" << (mat ? mat->name() : "-");
    }
    if (auto* col = dynamic_cast<const engine::Collider*>(&c); col && col->isTrigger())
        o << " trigger";
    if (auto* b = dynamic_cast<const engine::BoxCollider*>(&c))
        o << " centre=" << Vec(b->center()) << " box=" << Vec(b->size());
    if (auto* s = dynamic_cast<const engine::SphereCollider*>(&c))
        o << " centre=" << Vec(s->center()) << " radius=" << Num(s->radius());
    if (auto* m = dynamic_cast<const engine::MeshCollider*>(&c)) {
        // Summed in double, because adding up many vertices in float would gather rounding error
        // that depends on the order; the totals become float only for printing.
        double x = 0, y = 0, z = 0;  // a check sum of the shape
        for (const engine::Vector3& v : m->vertices) {
            x += v.x;
            y += v.y;
            z += v.z;
        }
        const engine::Vector3 sum{static_cast<float>(x), static_cast<float>(y),
                                  static_cast<float>(z)};
        // Wider than the indices themselves, as the total of a large mesh can pass the int range.
        long long indices = 0;
        for (int i : m->triangles)
            indices += i;
        o << " vertices=" << m->vertices.size() << " sum=" << Vec(sum)
          << " triangles=" << m->triangles.size() / 3 << " indices=" << indices;
    }
    if (auto* b = dynamic_cast<const engine::RigidBody*>(&c))
        o << " mass=" << Num(b->mass) << (b->isKinematic ? " kinematic" : "");
    return o.str();
}

// Writes one object and then its children, depth first, handing its own path down as their prefix.
// With poses false, position, rotation and scale are left out for the whole subtree.
void DumpObject(const GameObject& obj, const std::string& parentPath, bool poses,
                std::ostream& out) {
    const std::string path = parentPath.empty() ? obj.name() : parentPath + "/" + obj.name();
    // This is the object's own flag, so a child that is off only because its parent is off gets no
    // mark.
    out << path << (obj.activeSelf() ? "" : " [inactive]");
    // Values at their default are left out, here and in the pose below, so a plain object is just
    // its path.
    if (obj.layer() != 0) out << " layer=" << obj.layer();
    if (obj.tag() != "Untagged") out << " tag=" << obj.tag();
    const engine::Transform& t = obj.transform();
    if (poses) {
        const engine::Vector3 p = t.localPosition(), s = t.localScale();
        const engine::Quaternion q = t.localRotation();
        if (p.x != 0 || p.y != 0 || p.z != 0) out << " pos=" << Vec(p);
        // Only x, y and z are tested: with those at zero there is no rotation, whichever sign w
        // has.
        if (q.x != 0 || q.y != 0 || q.z != 0)
            out << " rot=(" << Num(q.x) << " " << Num(q.y) << " " << Num(q.z) << " " << Num(q.w)
                << ")";
        if (s.x != 1 || s.y != 1 || s.z != 1) out << " scale=" << Vec(s);
    }
    out << '\n';
    for (const auto& c : obj.components())
        if (!c->destroyed()) out << "  " << ClassName(*c) << Details(*c) << '\n';
    for (const GameObject* child : obj.children())
        if (!child->destroyed()) DumpObject(*child, path, poses, out);
}

void DumpRoots(const std::vector<GameObject*>& roots, std::ostream& out) {
    for (const GameObject* r : roots)
        if (!r->destroyed()) DumpObject(*r, "", true, out);
}

// One run of the game whose scenes are dumped as their builders leave them, before they wake.
struct Dumper {
    Game g;
    std::ostringstream out;

    Dumper() {
        engine::Runtime& rt = g.rt();
        // Wraps a builder so that its tree is dumped as soon as it returns. Title and builder are
        // copied into the inner function, which runs after this constructor has ended. It also
        // holds the address of this Dumper, so a Dumper must stay where it was made.
        auto dumped = [this](std::string title, std::function<void(engine::Scene&)> build) {
            return [this, title, build](engine::Scene& s) {
                build(s);
                out << "=== scene " << title << '\n';
                DumpRoots(s.roots(), out);
            };
        };
        std::vector<engine::SceneEntry> list = {
            {"Menu", dumped("Menu", brontavel::BuildMenuScene)},
            {"Driving", dumped("Driving", brontavel::BuildDrivingScene)}};
        for (const char* zone : {"City", "Industry", "OffRoad", "Port"})
            list.push_back({zone, dumped(zone, [zone](engine::Scene& s) {
                                brontavel::BuildZoneScene(s, zone);
                            })});
        // Puts the wrapped builders in place of the game's own list, so it has to come before the
        // first Open.
        rt.SetBuildList(std::move(list));
        rt.RegisterScene("ProvingGround", dumped("ProvingGround", brontavel::BuildProvingGround));
        rt.RegisterScene("DeCeroACien", dumped("DeCeroACien", brontavel::BuildZeroToHundred));
    }
    void Open(const std::string& name, engine::LoadMode mode = engine::LoadMode::Single) {
        g.rt().LoadScene(name, mode);
        // The frame lets the load go through, so the scene's section is in out when Open returns.
        g.Frames(1);
    }
};

// The template paths the game registers, in a fixed order.
std::vector<std::string> TemplatePaths() {
    // This order is the order of the template sections in the committed file.
    std::vector<std::string> paths = {"UI/FakeLoading"};
    for (int i = 0; i < brontavel::kRosterSize; ++i) {
        paths.push_back(brontavel::DrivingTemplatePath(*brontavel::RosterAt(i)));
        paths.push_back(brontavel::PhysicsCarTemplatePath(i));
    }
    // Customizable cars outside the roster have a template of their own.
    for (const brontavel::CarDefinition& row : brontavel::CustomizableCars()) {
        // The roster check compares addresses, so row must stay a reference to the table's entry.
        // A copy would match no roster car, and each roster car's path would be listed a second
        // time.
        bool inRoster = false;
        for (int i = 0; i < brontavel::kRosterSize; ++i)
            inRoster = inRoster || brontavel::RosterAt(i) == &row;
        if (!inRoster) paths.push_back(brontavel::DrivingTemplatePath(row));
    }
    for (const auto& c : brontavel::RaceCourses())
        paths.push_back("Challenges/Race" + std::to_string(c.number));
    for (const auto& cls : brontavel::ClassDrivings())
        for (int k = 1; k <= 5; ++k)
            paths.push_back("AI_Cars/" + std::string(cls.carClass) + "/CarAI" + std::to_string(k));
    for (const auto& c : brontavel::RadarCourses())
        paths.push_back("Challenges/RadarChallenge" + std::to_string(c.number));
    for (const auto& c : brontavel::ParkourCourses())
        paths.push_back("Challenges/Parkour" + std::to_string(c.number));
    return paths;
}

// Each block makes a game of its own, so that a stored value or a requested mission in one cannot
// reach the next. The blocks append to one text, and their order is part of what is compared.
std::string DumpAll() {
    std::ostringstream all;
    {  // the menu as a run starts it; the base scene, its zones and their streamed parts
        Dumper d;
        d.g.Launch();
        d.Open("Driving");
        // Opened additively, as the driving scene has to stay open for the traffic section further
        // down.
        for (const char* zone : {"City", "Industry", "OffRoad", "Port"})
            d.Open(zone, engine::LoadMode::Additive);
        // Taken once, before the streamed parts open. Those are not wrapped by Dumper, so the loop
        // below writes their headings and roots itself.
        all << d.out.str();
        // Streamed parts have no components: as they open is as they were built.
        for (const std::string& name : brontavel::StreamedSceneNames()) {
            d.Open(name, engine::LoadMode::Additive);
            all << "=== scene " << name << '\n';
            DumpRoots(d.g.rt().FindScene(name)->roots(), all);
        }
        // The traffic as the driving scene spawns it; where each car lands is left out.
        all << "=== traffic\n";
        // Without the holder the section is left with its heading only, which shows up as a
        // difference.
        if (GameObject* holder = d.g.rt().Find("TrafficHolder"))
            for (const GameObject* car : holder->children())
                DumpObject(*car, "TrafficHolder", false, all);
    }
    // The driving scene of a challenge (each kind is built alike) and of each mission.
    {
        Dumper d;
        // Stored before Open, since the builder runs during it and a later value would not shape
        // the tree. The same holds for the mission request below.
        d.g.store().SetInt("RaceInt", 1);
        d.Open("Driving");
        all << "--- with RaceInt=1\n" << d.out.str();
    }
    for (auto [mission, title] : {std::pair{brontavel::Mission::Delivery, "delivery"},
                                  std::pair{brontavel::Mission::Police, "police"}}) {
        Dumper d;
        d.g.rt().Get<brontavel::MissionRequest>().next = mission;
        d.Open("Driving");
        all << "--- with the " << title << " mission\n" << d.out.str();
    }
    for (const char* name : {"ProvingGround", "DeCeroACien"}) {
        Dumper d;
        d.Open(name);
        all << d.out.str();
    }
    {  // every template, built as Instantiate builds it, before it wakes
        Game g;
        g.Launch();
        auto& resources = g.rt().Get<engine::Resources>();
        // The function refers to locals of this block, so the scene must be built before the block
        // ends; the load and the frame after it see to that.
        g.rt().RegisterScene("Templates", [&](engine::Scene& s) {
            for (const std::string& path : TemplatePaths()) {
                all << "=== template " << path << '\n';
                const engine::Template* t = resources.LoadTemplate(path);
                if (!t) {
                    // A path without a template becomes a line of the dump, so the loss of one is
                    // reported as a difference and the rest are still written.
                    all << "(none)\n";
                    continue;
                }
                GameObject& root = s.Create(t->name);
                // A template may have no build function; its dump is then the bare root.
                if (t->build) t->build(root);
                DumpObject(root, "", true, all);
                // Switched off only after the dump, which thus shows the flag the builder left,
                // and before the scene starts, so that the object does not wake.
                root.SetActive(false);
            }
        });
        g.rt().LoadScene("Templates");
        g.Frames(1);
    }
    return all.str();
}

TEST(SceneTrees, EveryBuilderMakesTheCommittedTree) {
    const std::string now = DumpAll();
    // Only a value that begins with 1 writes the file; empty or "0" compares as usual.
    if (const char* write = std::getenv("BRONTAVEL_WRITE_SCENE_TREES"); write && *write == '1') {
        // The stream is a temporary, closed at the end of this statement. Binary mode here and in
        // the read below keeps line ends as they are, so the texts compare byte for byte.
        std::ofstream(kGolden, std::ios::binary) << now;
        // Ends the test as skipped, so a run that wrote the file does not look like a passed
        // comparison.
        GTEST_SKIP() << "wrote " << kGolden;
    }
    std::ifstream in(kGolden, std::ios::binary);
    ASSERT_TRUE(in) << "tests/data/scene_trees.txt is missing";
    const std::string committed{std::istreambuf_iterator<char>(in), {}};
    if (committed == now) return;
    const auto a = Lines(committed), b = Lines(now);
    size_t i = 0;
    while (i < a.size() && i < b.size() && a[i] == b[i])
        ++i;
    // The last heading above the difference tells which scene or template it lies in. It stays
    // "(start)" if the texts differ from their first line.
    std::string section = "(start)";
    for (size_t k = 0; k < i && k < a.size(); ++k)
        if (a[k].starts_with("===") || a[k].starts_with("---")) section = a[k];
    std::ostringstream diff;
    // Shows at most eight lines from the difference on, with "(end)" for the side that has run
    // out.
    for (size_t k = i; k < i + 8 && (k < a.size() || k < b.size()); ++k)
        diff << "line " << k + 1 << "\n  committed: " << (k < a.size() ? a[k] : "(end)")
             << "\n  now:       " << (k < b.size() ? b[k] : "(end)") << '\n';
    ADD_FAILURE() << "the trees differ from line " << i + 1 << " (" << a.size()
                  << " lines committed, " << b.size() << " now), in " << section << ":\n"
                  << diff.str();
}

}  // namespace

// Every UI element the builders make stands where its screen's layout table puts it.
TEST(SceneTrees, EveryUiElementHasARect) {
    std::string section = "(start)", path, unplaced;
    int count = 0;
    for (const std::string& line : Lines(DumpAll())) {
        // The start of a line tells its kind: a heading, an object's path, or, indented, a
        // component of the object last named. So path always belongs to the component line being
        // tested.
        if (line.starts_with("===") || line.starts_with("---")) {
            section = line;
        } else if (!line.starts_with(" ")) {
            path = line.substr(0, line.find(' '));
        } else if (line.find("engine::RectTransform") != std::string::npos &&
                   line.find(" unplaced") != std::string::npos) {
            // Every unplaced element is counted, but only the first 40 are listed, to keep the
            // message readable.
            if (++count <= 40) unplaced += "\n  " + section + ": " + path;
        }
    }
    EXPECT_EQ(count, 0) << "UI elements without a rect:" << unplaced;
}
