/*
 * Turns the layout tables into scene objects: boxes, ramps and terrain with colliders, then
 * trigger volumes, then empty marker objects, taking from each table just the entries of the
 * requested owner. BuildWorld makes the root and hands one Groups to the three passes, so entries
 * with the same group name end up under the same child. Surfaces are drawn through a material
 * cache held by the runtime, which scenes share. BuildTraffic is separate: it takes all the
 * layout's roads, whoever owns them, and leaves lane building to the traffic code.
 */
#include "scenes/world_scene.h"

#include <cmath>
#include <map>

#include "driving/traffic.h"
#include "driving/world_objects.h"
#include "engine/material.h"
#include "engine/physics.h"
#include "engine/render.h"

namespace brontavel {

namespace {

using engine::GameObject;
using engine::Vector3;
using world::Owner;
using world::Rect;
using world::Surface;

// One shared material per surface for the run.
class WorldMaterials {
  public:
    explicit WorldMaterials(engine::Runtime& rt) : rt_(rt) {}
    // The map slot starts null, so the first request for a surface builds its material and later
    // ones return the same pointer. A change made to a returned material therefore shows on every
    // object with that surface.
    engine::MaterialRef Of(Surface s) {
        auto& m = materials_[s];
        if (!m) {
            m = std::make_shared<engine::Material>(std::string(world::SurfaceName(s)),
                                                   rt_.Get<engine::Shaders>().Find(
                                                       engine::Shaders::kStandard));
            const world::Rgb c = world::SurfaceColor(s);
            // Layout colours use 0 to 255 per channel and the shader colour 0 to 1, so 255 becomes
            // 1.0 and 51 becomes 0.2; alpha is fixed at 1.
            m->SetColor(engine::Shaders::kColor, {c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, 1});
        }
        return m;
    }

  private:
    engine::Runtime& rt_;
    std::map<Surface, engine::MaterialRef> materials_;
};

// A group object under the root, made on first use.
class Groups {
  public:
    explicit Groups(GameObject& root) : root_(root) {}
    GameObject& operator[](const std::string& name) {
        // An empty name means no group: the entry hangs directly under the root and no map slot is
        // made.
        if (name.empty()) return root_;
        auto& g = groups_[name];
        if (!g) g = &root_.CreateChild(name);
        return *g;
    }

  private:
    GameObject& root_;
    std::map<std::string, GameObject*> groups_;
};

void Draw(GameObject& o, engine::MeshRenderer::Shape shape, engine::MaterialRef material) {
    auto& r = o.AddComponent<engine::MeshRenderer>();
    r.shape = shape;
    r.materials = {std::move(material)};
}

// A static box from y `bottom` to `bottom + height` over a rectangle.
GameObject& SolidBox(GameObject& parent, const std::string& name, Rect r, float bottom,
                     float height, engine::MaterialRef material) {
    auto& o = parent.CreateChild(name);
    o.SetLayer(kWorldLayer);
    const auto c = r.center();
    // Rect lies in the ground plane, so its centre's y is world z. The box is placed by its
    // middle: bottom -2 with height 2 gives y -1, and the top face lands at 0.
    o.transform().SetLocalPosition({c.x, bottom + height / 2, c.y});
    o.AddComponent<engine::BoxCollider>(Vector3{}, Vector3{r.width(), height, r.depth()});
    Draw(o, engine::MeshRenderer::Shape::Box, std::move(material));
    return o;
}

// Builds a closed wedge whose local origin is the middle of its foot edge, so yaw turns the ramp
// about that point. It rises along local +z: width 6, length 10 and height 2 give corners at x -3
// and 3, with the high edge at y 2, z 10.
void Ramp(GameObject& parent, const world::Ramp& ramp, engine::MaterialRef material) {
    auto& o = parent.CreateChild(ramp.name);
    o.SetLayer(kWorldLayer);
    o.transform().SetLocalPosition({ramp.foot.x, 0, ramp.foot.y});
    o.transform().SetLocalRotation(engine::Quaternion::Euler(0, ramp.yaw, 0));
    auto& mesh = o.AddComponent<engine::MeshCollider>();
    const float w = ramp.width / 2, l = ramp.length, h = ramp.height;
    mesh.vertices = {{-w, 0, 0}, {w, 0, 0}, {-w, 0, l}, {w, 0, l}, {-w, h, l}, {w, h, l}};
    // Every triangle is wound so that its face points outward; slope, back, sides and bottom must
    // keep the same winding if vertices are reordered.
    mesh.triangles = {0, 4, 5, 0, 5, 1,   // slope
                      2, 3, 5, 2, 5, 4,   // back
                      0, 2, 4, 1, 5, 3,   // sides
                      0, 1, 3, 0, 3, 2};  // bottom
    Draw(o, engine::MeshRenderer::Shape::Mesh, std::move(material));
    o.GetComponent<engine::MeshRenderer>()->meshName = ramp.name;
}

// Samples the field's height on a regular grid and joins the samples into an upward-facing mesh.
// The vertices are already in layout coordinates, so the object itself stays unmoved.
void Terrain(GameObject& parent, const world::Heightfield& field, engine::MaterialRef material) {
    auto& o = parent.CreateChild(field.name);
    o.SetLayer(kWorldLayer);
    auto& mesh = o.AddComponent<engine::MeshCollider>();
    // The cell count is rounded and the spacing recomputed from it, so the grid ends exactly on
    // the area's edges: width 100 with step 30 gives 3 cells of about 33.3. Each side must span at
    // least half a step, or the count is zero and the division below fails.
    const int nx = static_cast<int>(std::lround(field.area.width() / field.step));
    const int nz = static_cast<int>(std::lround(field.area.depth() / field.step));
    const float sx = field.area.width() / static_cast<float>(nx);
    const float sz = field.area.depth() / static_cast<float>(nz);
    mesh.vertices.reserve(static_cast<size_t>((nx + 1) * (nz + 1)));
    for (int j = 0; j <= nz; ++j)
        for (int i = 0; i <= nx; ++i) {
            const float x = field.area.minX + sx * static_cast<float>(i);
            const float z = field.area.minZ + sz * static_cast<float>(j);
            mesh.vertices.push_back({x, field.Height(x, z), z});
        }
    mesh.triangles.reserve(static_cast<size_t>(nx * nz * 6));
    for (int j = 0; j < nz; ++j)
        for (int i = 0; i < nx; ++i) {
            // A row holds nx + 1 vertices, one more than its cells. With nx 3, cell i 1, j 2 has a
            // 9, b 10, c 13 and d 14; both triangles share the diagonal from a to d.
            const int a = j * (nx + 1) + i, b = a + 1, c = a + nx + 1, d = c + 1;
            mesh.triangles.insert(mesh.triangles.end(), {a, c, d, a, d, b});
        }
    Draw(o, engine::MeshRenderer::Shape::Mesh, std::move(material));
    o.GetComponent<engine::MeshRenderer>()->meshName = field.name;
}

// Everything solid of the owner's: ground slabs, roads and bridges, blocks and barriers,
// ramps and terrain, in that order.
void Solids(Groups& groups, Owner owner, WorldMaterials& materials) {
    const world::Layout& w = world::TheLayout();
    for (const world::Slab& s : w.ground)
        if (s.owner == owner)
            SolidBox(groups["Ground"], s.name, s.area, s.top - s.thickness, s.thickness,
                     materials.Of(s.surface));
    for (const world::Road& r : w.roads) {
        if (r.owner != owner) continue;
        // A road lies on the land; a bridge deck is a metre thick over the water.
        const float depth = r.bridge ? 1.0f : world::kRoadTop;
        // Both kinds end at kRoadTop, so a bridge meets its approach roads level; a plain road's
        // underside comes to y 0, a deck's to kRoadTop - 1.
        auto& o = SolidBox(groups[r.bridge ? "Bridges" : "Roads"], r.name, r.area(),
                           world::kRoadTop - depth, depth, materials.Of(r.surface));
        // The segment keeps the centre line at driving height, not at the middle of the box.
        auto& seg = o.AddComponent<RoadSegment>();
        seg.from = {r.a.x, world::kRoadTop, r.a.y};
        seg.to = {r.b.x, world::kRoadTop, r.b.y};
        seg.width = r.width;
        seg.lanes = r.lanes;
    }
    for (const world::Block& b : w.blocks)
        if (b.owner == owner)
            SolidBox(groups[b.surface == Surface::Barrier ? "Barriers" : "Blocks"], b.name, b.area,
                     b.bottom, b.height, materials.Of(b.surface));
    for (const world::Ramp& r : w.ramps)
        if (r.owner == owner) Ramp(groups["Ramps"], r, materials.Of(Surface::Ramp));
    for (const world::Heightfield& h : w.heightfields)
        if (h.owner == owner) Terrain(groups["Terrain"], h, materials.Of(Surface::Dirt));
}

// The owner's trigger volumes, each under its group; falls and zone entries carry their script.
void Volumes(Groups& groups, Owner owner) {
    for (const world::Volume& v : world::TheLayout().volumes) {
        if (v.owner != owner) continue;
        auto& o = groups[v.group].CreateChild(v.name);
        o.SetLayer(kVolumeLayer);
        o.SetTag(v.tag);
        o.transform().SetLocalPosition(v.center());
        o.AddComponent<engine::BoxCollider>(Vector3{}, v.size()).SetTrigger(true);
        if (v.group == "FallVolumes") o.AddComponent<CarFall>();
        // The scene name is what follows the ten letters of the prefix, so "TagEntradaCity" opens
        // "City". The prefix itself is not compared, and a tag shorter than it makes substr throw.
        if (v.group == "ZoneEntries")
            o.AddComponent<ZoneSceneOpener>().sceneName = v.tag.substr(std::string("TagEntrada").size());
    }
}

// The owner's named places: empty objects under their group.
void Places(Groups& groups, Owner owner) {
    for (const world::Place& p : world::TheLayout().places) {
        if (p.owner != owner) continue;
        auto& o = groups[p.group].CreateChild(p.name);
        o.transform().SetLocalPosition(p.position);
        o.transform().SetLocalRotation(engine::Quaternion::Euler(0, p.yaw, 0));
    }
}

}  // namespace

// The layer pairs are switched off before any collider exists. They are settings of the runtime's
// physics, not of this scene, so repeating them for each zone scene changes nothing.
GameObject& BuildWorld(engine::Scene& scene, Owner owner) {
    engine::Runtime& rt = scene.rt();
    auto& physics = rt.Get<engine::Physics>();
    physics.IgnoreLayerCollision(kWorldLayer, kWorldLayer);
    physics.IgnoreLayerCollision(kWorldLayer, kVolumeLayer);
    physics.IgnoreLayerCollision(kVolumeLayer, kVolumeLayer);

    auto& root = scene.Create(owner == Owner::Base ? std::string("World")
                                                   : std::string(world::SceneName(owner)) + "World");
    // The groups are made as their first member comes: solids, then volumes, then places.
    Groups groups(root);
    Solids(groups, owner, rt.Get<WorldMaterials>());
    Volumes(groups, owner);
    Places(groups, owner);
    return root;
}

void BuildTraffic(engine::Scene& scene) {
    auto& physics = scene.rt().Get<engine::Physics>();
    physics.IgnoreLayerCollision(kTrafficLayer, kVolumeLayer);
    physics.IgnoreLayerCollision(kTrafficLayer, kWorldLayer);
    const world::Layout& w = world::TheLayout();
    // A volume absent from the layout is skipped, so the list may hold two areas, one or none.
    std::vector<Rect> areas;
    for (const char* name : {"TrafficCity", "TrafficPort"})
        if (const world::Volume* v = w.FindVolume(name)) areas.push_back(v->area);
    auto& holder = scene.Create("TrafficHolder");
    auto& manager = scene.Create("TrafficManager").AddComponent<TrafficManager>();
    manager.holder = &holder;
    manager.carLayer = kTrafficLayer;
    // The player's spawn point goes to the manager as the place to keep clear.
    manager.keepClear = world::PlayerSpawn().position;
    manager.lanes = BuildTrafficLanes(w.roads, areas);
}

}  // namespace brontavel
