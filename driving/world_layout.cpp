/*
 * Describes the driving world as data and builds it once, on the first call of TheLayout. Build
 * fills one Layout through the Add functions, and later ones read what earlier ones put there:
 * volumes are laid across roads and ramps, cash bundles along roads, buildings in the gaps left
 * over. x grows to the east and z to the north, and a Vector2 holds z in its y. The finished
 * layout is constant; the lookups, the terrain height and the road respawn are computed from it.
 * Varied heights come from a hash of running numbers, so each run gives the same world.
 */
#include "driving/world_layout.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace brontavel::world {

std::string_view SceneName(Owner o) {
    switch (o) {
        case Owner::Base:
            return "Driving";
        case Owner::City:
            return "City";
        case Owner::Industry:
            return "Industry";
        case Owner::OffRoad:
            return "OffRoad";
        case Owner::Port:
            return "Port";
    }
    // Reached only by a value outside the cases above, which then counts as the base scene.
    return "Driving";
}

std::string_view SurfaceName(Surface s) {
    // Indexed by the enum's value, so the names must stand in the enum's order. A new surface
    // needs an entry here and in SurfaceColor.
    constexpr std::string_view names[] = {"Asphalt", "Dirt",   "Grass",    "Concrete",
                                          "Sidewalk", "Curb",  "Sand",     "Seabed",
                                          "Building", "Barrier", "Ramp"};
    return names[static_cast<int>(s)];
}

Rgb SurfaceColor(Surface s) {
    constexpr Rgb colors[] = {{60, 62, 68},    {150, 118, 80},  {96, 140, 70},  {168, 168, 160},
                              {196, 192, 184}, {230, 230, 230}, {222, 200, 140}, {40, 70, 110},
                              {120, 110, 130}, {200, 60, 50},   {240, 150, 40}};
    return colors[static_cast<int>(s)];
}

// Widens the centre line by half the width to each side, but not at its ends. CityMain, from x
// -1460 to -440 at z -310 and 24 wide, covers z -322 to -298 and ends exactly at those x values.
Rect Road::area() const {
    const float h = width / 2;
    return {std::min(a.x, b.x) - (alongX() ? 0 : h), std::min(a.y, b.y) - (alongX() ? h : 0),
            std::max(a.x, b.x) + (alongX() ? 0 : h), std::max(a.y, b.y) + (alongX() ? h : 0)};
}

// The upright box around the four corners of the turned ramp. Yaw 0 climbs toward +z and 90 toward
// +x. With the foot at (0, 0), yaw 180, length 30 and width 12 it spans x -6 to 6 and z -30 to 0.
// At a slanting yaw the box is larger than the ramp.
Rect Ramp::area() const {
    const float r = yaw * 3.14159265f / 180;
    const engine::Vector2 fwd{std::sin(r), std::cos(r)}, side{std::cos(r), -std::sin(r)};
    Rect out{foot.x, foot.y, foot.x, foot.y};
    for (float f : {0.0f, length})
        for (float s : {-width / 2, width / 2}) {
            const float x = foot.x + fwd.x * f + side.x * s, z = foot.y + fwd.y * f + side.y * s;
            out = {std::min(out.minX, x), std::min(out.minZ, z), std::max(out.maxX, x),
                   std::max(out.maxZ, z)};
        }
    return out;
}

engine::Vector3 Volume::center() const {
    const auto c = area.center();
    return {c.x, (bottom + top) / 2, c.y};
}

engine::Vector3 Volume::size() const {
    return {area.width(), top - bottom, area.depth()};
}

// A linear search that returns the first match, or null. The pointer leads into the layout's own
// vector, so while the layout is still being built it holds only until that vector grows; the
// other lookups work the same way.
const Place* Layout::FindPlace(std::string_view name) const {
    for (const Place& p : places)
        if (p.name == name) return &p;
    return nullptr;
}

const Volume* Layout::FindVolume(std::string_view name) const {
    for (const Volume& v : volumes)
        if (v.name == name) return &v;
    return nullptr;
}

const Road* Layout::FindRoad(std::string_view name) const {
    for (const Road& r : roads)
        if (r.name == name) return &r;
    return nullptr;
}

const ZoneArea* Layout::FindZone(Owner zone) const {
    for (const ZoneArea& z : zones)
        if (z.zone == zone) return &z;
    return nullptr;
}

// Mixes the bits of n and keeps four decimals, giving 0 to 0.9999. The same n gives the same
// result, which keeps the building heights fixed from run to run.
float Hash(std::uint32_t n) {
    n = (n ^ 61u) ^ (n >> 16);
    n *= 9u;
    n ^= n >> 4;
    n *= 0x27d4eb2du;
    n ^= n >> 15;
    return static_cast<float>(n % 10000u) / 10000.0f;
}

namespace {

// An S-curve from 0 at lo to 1 at hi, level at both ends so that slopes start and stop without a
// kink. Smooth(8, 40, 24) has t = 0.5 and gives 0.5. lo and hi must differ.
float Smooth(float lo, float hi, float v) {
    const float t = std::clamp((v - lo) / (hi - lo), 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}

// Distance from a point to a rectangle (0 inside).
float DistanceTo(const Rect& r, float x, float z) {
    // Inside the rectangle's span both differences are zero or negative, so the 0 wins; outside it
    // one of them is the distance. A rectangle shrunk to a point gives the plain distance to that
    // point, which Height uses for places.
    const float dx = std::max({r.minX - x, 0.0f, x - r.maxX});
    const float dz = std::max({r.minZ - z, 0.0f, z - r.maxZ});
    return std::sqrt(dx * dx + dz * dz);
}


// ---- the street grid of the City (centre lines and widths)
struct Street {
    // `at` is the x of a north-south street or the z of an east-west one.
    float at, width;
};
// Listed from west to east, and the next table from north to south. AddCityBlocks takes
// neighbouring entries as the two sides of a block, so a street out of order would give blocks
// turned inside out.
constexpr Street kCityNorthSouth[] = {{-1400, 16}, {-1236, 16}, {-1075, 20}, {-940, 16},
                                      {-819, 20},  {-667, 16},  {-520, 16}};
constexpr Street kCityEastWest[] = {{-40, 16},  {-129, 16}, {-230, 16}, {-310, 24},
                                    {-392, 16}, {-480, 16}, {-572, 16}, {-660, 16}};
constexpr float kCityWest = -1460, kCityEast = -440, kCityNorth = 0, kCitySouth = -720;

// The pit is a hole in the Industry's land, so this rectangle shapes the slabs around it, the fall
// volume in it and the space kept free of warehouses.
constexpr Rect kIndustryPit{-760, -1490, -600, -1340};
constexpr Rect kRestrictedArea{-925, -465, -836, -407};
constexpr Rect kSandDunes{-1500, 1300, -1200, 1600};

void AddRoads(Layout& w) {
    auto road = [&](std::string name, engine::Vector2 a, engine::Vector2 b, float width,
                    int lanes, Surface s = Surface::Asphalt, bool bridge = false) {
        w.roads.push_back({std::move(name), Owner::Base, a, b, width, lanes, s, bridge});
    };
    // The City: its main road runs east from the bridge; two avenues lead on to the OffRoad
    // (north) and the Industry (south).
    for (const Street& s : kCityEastWest) {
        // The main road is recognised by its exact position. If that street moves, this test must
        // move with it, or no road is named CityMain and the guidance volume that looks it up
        // finds nothing. The bridge and PortMain lie on the same z of -310 to continue it.
        const bool main = s.at == -310;
        road(main ? "CityMain" : "CityStreetZ" + std::to_string(static_cast<int>(-s.at)),
             {kCityWest, s.at}, {kCityEast, s.at}, s.width, main ? 6 : 4);
    }
    for (const Street& s : kCityNorthSouth) {
        const int x = static_cast<int>(-s.at);
        // The two avenues outrun the street grid. NorthAvenue goes on to z 300, where the
        // OffRoad's track begins, and SouthAvenue crosses the Industry to z -1620, just onto the
        // stunt area's slab.
        if (s.at == -819)
            road("NorthAvenue", {s.at, kCitySouth}, {s.at, 300}, s.width, 4);
        else if (s.at == -1075)
            road("SouthAvenue", {s.at, kCityNorth}, {s.at, -1620}, s.width, 4);
        else
            road("CityStreetX" + std::to_string(x), {s.at, kCitySouth}, {s.at, kCityNorth},
                 s.width, 4);
    }
    // The Port, over the bridge west of the City, and the causeway down to the Industry.
    road("BridgeChannel", {-1775, -310}, {-1455, -310}, 24, 6, Surface::Asphalt, true);
    road("PortMain", {-2330, -310}, {-1770, -310}, 16, 4);
    road("PortQuay", {-2014, -485}, {-2014, -125}, 16, 4);
    road("PortSouth", {-2330, -450}, {-1770, -450}, 16, 4);
    // Starts at z -1005, 5 m inside the end of IndustryWest, and stops where PortQuay begins, so
    // the three make one unbroken way along x -2014.
    road("Causeway", {-2014, -1005}, {-2014, -485}, 16, 4, Surface::Asphalt, true);
    // The Industry.
    road("IndustryRoadZ1147", {-2245, -1147}, {-505, -1147}, 16, 4);
    // Ends at x -770, 10 m short of the pit's western edge.
    road("IndustryRoadZ1414", {-2245, -1414}, {-770, -1414}, 16, 4);
    road("IndustryWest", {-2014, -1414}, {-2014, -1000}, 16, 4);
    road("IndustryMid", {-1550, -1595}, {-1550, -1005}, 16, 4);
    // The OffRoad's dirt tracks.
    road("OffRoadTrackNS", {-819, 300}, {-819, 1620}, 12, 2, Surface::Dirt);
    road("OffRoadTrackEW", {-1610, 1000}, {-300, 1000}, 12, 2, Surface::Dirt);
}

void AddGround(Layout& w) {
    auto slab = [&](std::string name, Rect r, Surface s, float top = 0, float thick = 1) {
        w.ground.push_back({std::move(name), Owner::Base, r, top, thick, s});
    };
    // Lies under all the other slabs and is the floor of the sea and of the pit.
    slab("Seabed", {-2800, -2100, -100, 1800}, Surface::Seabed, kSeabedTop);
    slab("LandCity", {kCityWest, -1000, -440, 300}, Surface::Grass);
    slab("LandOffRoad", {-1640, 300, -275, 1660}, Surface::Dirt);
    slab("LandPort", {-2345, -490, -1770, -120}, Surface::Concrete);
    // The Industry's land, around the pit.
    slab("LandIndustryWest", {-2250, -1600, kIndustryPit.minX, -1000}, Surface::Concrete);
    slab("LandIndustryEast", {kIndustryPit.maxX, -1600, -500, -1000}, Surface::Concrete);
    // The north and south pieces are only as wide as the pit; together with the west and east
    // pieces they leave exactly its rectangle open.
    slab("LandIndustryNorth", {kIndustryPit.minX, kIndustryPit.maxZ, kIndustryPit.maxX, -1000},
         Surface::Concrete);
    slab("LandIndustrySouth", {kIndustryPit.minX, -1600, kIndustryPit.maxX, kIndustryPit.minZ},
         Surface::Concrete);
    slab("LandStunts", {-1250, -2000, -900, -1600}, Surface::Concrete);

    // Walls along the dry edges of the land; the coasts and the OffRoad's cliffs are open.
    auto wall = [&](std::string name, Rect r) {
        w.blocks.push_back({std::move(name), Owner::Base, r, 0, 1.5f, Surface::Barrier});
    };
    wall("BarrierCityEast", {-441, -1000, -440, 300});
    wall("BarrierCitySouthEast", {-500, -1000, -441, -999});
    wall("BarrierIndustryEast", {-501, -1600, -500, -999});
    wall("BarrierIndustryWest", {-2250, -1600, -2249, -1000});
    // The southern wall is in two parts. The gap from x -1250 to -900 is the opening to the stunt
    // area, whose own walls carry on from there.
    wall("BarrierIndustrySouthWest", {-2249, -1600, -1250, -1599});
    wall("BarrierIndustrySouthEast", {-900, -1600, -501, -1599});
    wall("BarrierStuntsWest", {-1250, -2000, -1249, -1600});
    wall("BarrierStuntsEast", {-901, -2000, -900, -1600});
    wall("BarrierStuntsSouth", {-1249, -2000, -901, -1999});
}

// The bounds match the outlines of the land slabs in AddGround. They also give the streaming bands
// their width and the terrain its area, so land and zone have to change together.
void AddZones(Layout& w) {
    w.zones = {{Owner::City, {kCityWest, -1000, -440, 300}},
               {Owner::Industry, {-2250, -1600, -500, -1000}},
               {Owner::OffRoad, {-1640, 300, -275, 1660}},
               {Owner::Port, {-2345, -490, -1770, -120}}};
}

// Needs the roads and ramps in place. The tag tells what entering a volume means and the group
// gathers volumes of one kind; a tag may be shared by several volumes, a name is used once.
void AddVolumes(Layout& w) {
    auto volume = [&](std::string name, Owner owner, std::string tag, std::string group, Rect r,
                      float bottom, float top) {
        w.volumes.push_back(
            {std::move(name), owner, std::move(tag), std::move(group), r, bottom, top});
    };
    // The sea around the Port and the channel between the Port and the City: water from the
    // surface down, and below it the volumes that put a fallen car back.
    const struct {
        const char* name;
        Rect area;
        const char* fallTag;
    } sea[] = {
        {"West", {-2700, -1000, -2345, 300}, "FallPort"},
        {"North", {-2345, -120, -1770, 300}, "FallPort"},
        {"South", {-2345, -1000, -1770, -490}, "FallPort"},
        {"ChannelPort", {-1770, -1000, -1615, 300}, "BridgePort"},
        {"ChannelCity", {-1615, -1000, -1460, 300}, "BridgeCity"},
    };
    for (const auto& s : sea) {
        // Each stretch of sea gets two volumes over the same area, the second named from its tag
        // and the stretch, such as "FallPortWest". The channel is split at x -1615, so the tag
        // also tells which end of the bridge the car fell nearer to.
        volume(std::string("Water") + s.name, Owner::Base, "Water", "WaterVolumes", s.area, -11.9f,
               kWaterSurface);
        volume(std::string(s.fallTag) + s.name, Owner::Base, s.fallTag, "FallVolumes", s.area,
               -11.5f, -6);
    }
    // Below the OffRoad's cliffs, outside its respawn box.
    volume("FallOffRoadWest", Owner::Base, "FallOffRoad", "FallVolumes", {-1700, 300, -1640, 1720},
           -11.5f, -6);
    volume("FallOffRoadNorth", Owner::Base, "FallOffRoad", "FallVolumes",
           {-1640, 1660, -215, 1720}, -11.5f, -6);
    volume("FallOffRoadEast", Owner::Base, "FallOffRoad", "FallVolumes", {-275, 240, -215, 1660},
           -11.5f, -6);
    // The OffRoad's land reaches farther east than the City's, so its southern edge from x -440 to
    // -275 is a cliff as well.
    volume("FallOffRoadSouthEast", Owner::Base, "FallOffRoad", "FallVolumes",
           {-440, 240, -275, 300}, -11.5f, -6);
    volume("FallIndustryPit", Owner::Base, "FallIndustry", "FallVolumes", kIndustryPit, -11.5f, -6);
    // In the same group as the falls, although a car drives into this one at street level.
    volume("RestrictedCity", Owner::Base, "RestrictedCity", "FallVolumes", kRestrictedArea, 0.1f, 8);
    // Below everything, however far a car falls or wherever it left the land.
    volume("FallBelowWorld", Owner::Base, "FallWorld", "FallVolumes",
           {-kBelowWorldReach, -kBelowWorldReach, kBelowWorldReach, kBelowWorldReach},
           -kBelowWorldReach, kBelowWorldTop);

    // Traffic runs inside the City, the Industry and the Port.
    volume("TrafficCity", Owner::Base, "TrafficON", "TrafficVolumes",
           {kCityWest, kCitySouth, kCityEast, kCityNorth}, 0.1f, 12);
    volume("TrafficIndustry", Owner::Base, "TrafficON", "TrafficVolumes", {-2250, -1600, -500, -1000},
           0.1f, 12);
    volume("TrafficPort", Owner::Base, "TrafficON", "TrafficVolumes", {-2345, -490, -1770, -120},
           0.1f, 12);

    // Guidance: the City's direction volumes, the direction volumes toward each outer zone and
    // the zone entries, each across one road.
    auto across = [&](std::string name, std::string tag, std::string group, const char* road,
                      float along) {
        // The road is used without a null test, so the names passed below must be those given in
        // AddRoads. The box is 12 m long and as wide as the road; `along` is an x or a z depending
        // on the road's direction. CityPort at -1452 covers x -1458 to -1446 and z -322 to -298.
        const Road& r = *w.FindRoad(road);
        const Rect a = r.area();
        const Rect box = r.alongX() ? Rect{along - 6, a.minZ, along + 6, a.maxZ}
                                    : Rect{a.minX, along - 6, a.maxX, along + 6};
        volume(std::move(name), Owner::Base, std::move(tag), std::move(group), box, 0.1f, 6);
    };
    across("CityPort", "CityPort", "ZonasCity", "CityMain", -1452);
    across("CityIndustry", "CityIndustry", "ZonasCity", "SouthAvenue", -754);
    across("CityOffRoad", "CityOffRoad", "ZonasCity", "NorthAvenue", 26);
    across("PortDirectionIndustry", "PortDirection", "PortZone", "IndustryWest", -1054);
    across("PortDirectionOffRoad", "PortDirection", "PortZone", "OffRoadTrackNS", 426);
    across("IndustryDirectionPort", "IndustryDirection", "IndustryZone", "PortQuay", -464);
    across("IndustryDirectionOffRoad", "IndustryDirection", "IndustryZone", "OffRoadTrackNS", 366);
    across("OffRoadDirectionPort", "OffRoadDirection", "OffRoadZone", "PortMain", -1794);
    across("OffRoadDirectionIndustry", "OffRoadDirection", "OffRoadZone", "SouthAvenue", -1054);
    // The entries lie on or within a few metres of their zone's border. EntradaOffRoad at 306
    // covers z 300 to 312, starting right on the OffRoad's southern edge.
    across("EntradaPortBridge", "TagEntradaPort", "ZoneEntries", "BridgeChannel", -1762);
    across("EntradaPortCauseway", "TagEntradaPort", "ZoneEntries", "Causeway", -494);
    across("EntradaIndustryAvenue", "TagEntradaIndustry", "ZoneEntries", "SouthAvenue", -1006);
    across("EntradaIndustryCauseway", "TagEntradaIndustry", "ZoneEntries", "IndustryWest", -1006);
    across("EntradaOffRoad", "TagEntradaOffRoad", "ZoneEntries", "OffRoadTrackNS", 306);

    // The stunt area: an upward push over each of its ramps.
    for (const Ramp& r : w.ramps)
        if (r.owner == Owner::Base) {
            const Rect a = r.area();
            const float rad = r.yaw * 3.14159265f / 180;
            // Carries the box 40 m past the ramp's upper end, so the push also acts on a car in
            // flight. With length 30, yaw 180 and the foot at z -1740 the far point is at z -1810.
            const float reach = r.length + 40;
            const float ex = r.foot.x + std::sin(rad) * reach, ez = r.foot.y + std::cos(rad) * reach;
            const Rect box{std::min(a.minX, ex), std::min(a.minZ, ez), std::max(a.maxX, ex),
                           std::max(a.maxZ, ez)};
            // Swaps the prefix and keeps the number: "StuntRamp1" gives "Stunts1". Every ramp
            // owned by Base must therefore have a name that starts with "StuntRamp"; one shorter
            // than the prefix makes substr throw.
            volume("Stunts" + r.name.substr(std::string("StuntRamp").size()), Owner::Base, "Stunts",
                   "StuntVolumes", box, 0.1f, 25);
        }
    volume("SandDunes", Owner::OffRoad, "Sand", "SandVolumes", kSandDunes, -0.5f, 10);
}

// The owner decides more than the scene a ramp belongs to: those of Base also get an upward push
// in AddVolumes.
void AddRamps(Layout& w) {
    w.ramps = {
        {"StuntRamp1", Owner::Base, {-1078, -1740}, 180, 30, 12, 6},
        {"StuntRamp2", Owner::Base, {-1180, -1700}, 180, 24, 10, 4},
        {"StuntRamp3", Owner::Base, {-980, -1880}, 0, 24, 10, 5},
        {"RampIndustry1", Owner::Industry, {-1300, -1280}, 90, 20, 8, 3},
        {"RampIndustry2", Owner::Industry, {-1800, -1300}, 270, 20, 8, 3},
        {"RampOffRoad1", Owner::OffRoad, {-600, 700}, 0, 20, 8, 3},
    };
}

// A place is more than a marker. AddCellBuildings keeps buildings 15 m away from it and Height
// flattens the OffRoad's terrain around it, so adding or moving one can change both.
void AddPlaces(Layout& w) {
    auto place = [&](std::string name, std::string group, engine::Vector3 p, float yaw,
                     std::string what) {
        w.places.push_back({std::move(name), Owner::Base, std::move(group), p, yaw, std::move(what)});
    };
    place("SpawnPoint", "", {-1440, 0.5f, -315}, 90, "the player car's start, CityMain eastbound");
    // Faces south toward the foot of StuntRamp1, 44 m ahead at z -1740.
    place("StuntTeleport", "", {-1078, 1, -1696}, 180, "the teleport to the stunt area");
    place("ZoneIndicator", "", {-940, 0, -310}, 0, "the floating zone indicator");
    // The free-roam tracker's respawn points.
    place("RespawnBridgeCity", "RespawnPoints", {-1491, 5, -314}, 0, "\"BridgeCity\" respawn");
    place("RespawnBridgePort", "RespawnPoints", {-1655, 5, -307}, 0, "\"BridgePort\" respawn");
    place("RespawnFallIndustry", "RespawnPoints", {-780, 4, -1414}, 0, "\"FallIndustry\" respawn");
    // Points A to D each stand on a street of the City, outside the restricted compound.
    place("RestrictedPointA", "RespawnPoints", {-1069, 5, -230}, 0, "\"RestrictedCity\" point A");
    place("RestrictedPointB", "RespawnPoints", {-819, 5, -362}, 0, "\"RestrictedCity\" point B");
    place("RestrictedPointC", "RespawnPoints", {-667, 5, -532}, 0, "\"RestrictedCity\" point C");
    place("RestrictedPointD", "RespawnPoints", {-1236, 5, -572}, 0, "\"RestrictedCity\" point D");
    // The two further missions.
    place("DeliveryStart", "MissionPoints", {-1111, 0.5f, -129}, 90, "delivery: the car's start");
    place("DeliveryPoint1", "MissionPoints", {-2014, 0, -1147}, 0, "delivery point 1");
    place("DeliveryPoint2", "MissionPoints", {-672, 0, -591}, 0, "delivery point 2");
    place("DeliveryPoint3", "MissionPoints", {-1083, 0, -1148}, 0, "delivery point 3");
    place("PoliceStartPlayer", "MissionPoints", {-1285, 0.5f, -392}, 90, "police escape: the car");
    // Both police cars start 10 m behind the player, who faces +x, and 4 m to either side of the
    // player's line at z -392.
    place("PoliceCar1Start", "MissionPoints", {-1295, 0.5f, -388}, 90, "police car 1");
    place("PoliceCar2Start", "MissionPoints", {-1295, 0.5f, -396}, 90, "police car 2");
    // What the guidance arrow points at.
    place("portTarget", "ZoneTargets", {-2014, 0, -310}, 0, "the Port's guidance target");
    place("industryTarget", "ZoneTargets", {-1300, 0, -1147}, 0, "the Industry's guidance target");
    place("offRoadTarget", "ZoneTargets", {-819, 0, 1000}, 0, "the OffRoad's guidance target");

    // The zone-test markers: kind, number and zone of each.
    const struct {
        const char* name;
        float x, z;
        // Only goes into the marker's text; the place itself is owned by Base like the others.
        const char* zone;
    } markers[] = {
        {"PruebaCarrera1", -1150, -40, "City"},      {"PruebaCarrera2", -600, -480, "City"},
        {"PruebaCarrera3", -1800, -1147, "Industry"}, {"PruebaCarrera4", -1200, 1000, "OffRoad"},
        {"PruebaCarrera5", -2200, -310, "Port"},      {"PruebaCarrera6", -819, 1400, "OffRoad"},
        {"PruebaRadar1", -520, -200, "City"},      {"PruebaRadar2", -1550, -1300, "Industry"},
        {"PruebaRadar3", -2014, -200, "Port"},     {"PruebaRadar4", -500, 1000, "OffRoad"},
        {"PruebaRadar5", -1400, -560, "City"},     {"PruebaParkour1", -1000, -1414, "Industry"},
        {"PruebaParkour2", -1900, -450, "Port"},   {"PruebaParkour3", -819, 700, "OffRoad"},
    };
    for (const auto& m : markers)
        place(m.name, "PuntosPruebas", {m.x, 0, m.z}, 0,
              std::string("zone-test marker, zone ") + m.zone);

    // The open-world speed cameras, at the edge of long straights.
    const engine::Vector2 cameras[] = {{-700, -302},   {-813, 150},   {-1069, -850},
                                       {-1620, -300},  {-2008, -750}, {-1300, -1141},
                                       {-1700, -1408}, {-1000, 1004}, {-815, 1200},
                                       {-900, -566}};
    int n = 0;
    for (engine::Vector2 c : cameras)
        place("SpeedCamera" + std::to_string(++n), "Radares", {c.x, 0, c.y}, 0, "speed camera");

    // The 50 cash bundles, spread over the roads in a fixed order.
    std::vector<const Road*> spread;
    // These point into w.roads, which must not grow while they are in use.
    for (const Road& r : w.roads) spread.push_back(&r);
    for (int k = 0; k < 50; ++k) {
        // Steps through the list seven roads at a time. With 26 roads, which share no factor with
        // 7, every road gets a bundle before one gets a second. A count divisible by 7 would leave
        // most roads without any.
        const Road& r = *spread[static_cast<size_t>(k * 7) % spread.size()];
        // Adding 0.618034 and keeping the fraction spreads the positions evenly without repeats,
        // and the scaling keeps them off the outer tenths of the road. k = 0 gives t = 0.5, k = 1
        // gives about 0.194.
        const float t = 0.1f + 0.8f * std::fmod(0.5f + static_cast<float>(k) * 0.618034f, 1.0f);
        // Bundles alternate between the two sides, a quarter of the width from the centre line.
        // The first is on CityStreetZ40, 16 wide, at x -950 and z -44.
        const float side = (k % 2 ? 1.0f : -1.0f) * r.width / 4;
        const float x = r.a.x + (r.b.x - r.a.x) * t + (r.alongX() ? 0 : side);
        const float z = r.a.y + (r.b.y - r.a.y) * t + (r.alongX() ? side : 0);
        place("Fajo" + std::to_string(k + 1), "CashBundles", {x, 0, z}, 0, "cash bundle on " + r.name);
    }
}

// The City's blocks between its streets: a sidewalk with curbs and one building each, but for
// the restricted compound.
void AddCityBlocks(Layout& w) {
    int n = 0;
    for (size_t i = 0; i + 1 < std::size(kCityNorthSouth); ++i)
        for (size_t j = 0; j + 1 < std::size(kCityEastWest); ++j) {
            const Street &w0 = kCityNorthSouth[i], &w1 = kCityNorthSouth[i + 1];
            const Street &s1 = kCityEastWest[j], &s0 = kCityEastWest[j + 1];  // s0 south
            // The space between the road edges, not the centre lines. The first block lies between
            // x -1400 and -1236 and between z -40 and -129, all 16 wide, and covers x -1392 to
            // -1244 and z -121 to -48.
            const Rect block{w0.at + w0.width / 2, s0.at + s0.width / 2, w1.at - w1.width / 2,
                             s1.at - s1.width / 2};
            // Skips the one block that holds the compound. The number is raised only afterwards,
            // so the ids have no gap, but a different compound would renumber the later blocks and
            // change their heights.
            if (block.Overlaps(kRestrictedArea)) continue;
            const std::string id = std::to_string(++n);
            constexpr float curb = 0.3f;
            w.blocks.push_back({"Sidewalk" + id, Owner::City, block.Grown(-curb), 0, 0.15f,
                                Surface::Sidewalk});
            // The four strips fill the rim left around the sidewalk. The two along z are shortened
            // by a curb's width at both ends, so they do not overlap the others at the corners.
            const Rect curbs[] = {{block.minX, block.minZ, block.maxX, block.minZ + curb},
                                  {block.minX, block.maxZ - curb, block.maxX, block.maxZ},
                                  {block.minX, block.minZ + curb, block.minX + curb, block.maxZ - curb},
                                  {block.maxX - curb, block.minZ + curb, block.maxX, block.maxZ - curb}};
            for (int c = 0; c < 4; ++c)
                w.blocks.push_back({"Curb" + id + "_" + std::to_string(c + 1), Owner::City,
                                    curbs[c], 0, 0.2f, Surface::Curb});
            // From 12 to just under 80, fixed by the block's number. The building starts at 0.15,
            // the top of the sidewalk, and stands 4 m in from the block's edge.
            const float height = 12 + 68 * Hash(static_cast<std::uint32_t>(n));
            w.blocks.push_back({"Building" + id, Owner::City, block.Grown(-4), 0.15f, height,
                                Surface::Building});
        }
}

// Buildings on a grid of cells over an area, kept off the roads, ramps, places and `avoid`.
void AddCellBuildings(Layout& w, Owner owner, const std::string& prefix, Rect area, float cell,
                      float inset, float minHeight, float maxHeight, std::span<const Rect> avoid) {
    int n = 0;
    // Only whole cells are used; what is left at the eastern and northern edges stays empty.
    for (float x = area.minX; x + cell <= area.maxX; x += cell)
        for (float z = area.minZ; z + cell <= area.maxZ; z += cell) {
            // The inset is taken off every side: a cell of 90 with an inset of 14 leaves a
            // building 62 m square.
            const Rect r = Rect{x, z, x + cell, z + cell}.Grown(-inset);
            bool clear = true;
            // A cell that comes too near to something is dropped, not shrunk. The margins are 6 m
            // for roads and 15 m for ramps and places.
            for (const Road& road : w.roads) clear = clear && !r.Overlaps(road.area().Grown(6));
            for (const Ramp& ramp : w.ramps) clear = clear && !r.Overlaps(ramp.area().Grown(15));
            for (const Place& p : w.places)
                clear = clear && !r.Grown(15).Contains(p.position.x, p.position.z);
            for (const Rect& a : avoid) clear = clear && !r.Overlaps(a);
            if (!clear) continue;
            ++n;
            // n counts the cells kept so far, so a new road or place can renumber the buildings
            // after it and change their heights. Adding the prefix's length gives warehouses and
            // containers different hash inputs.
            const float h = minHeight + (maxHeight - minHeight) *
                                            Hash(static_cast<std::uint32_t>(n * 31 + prefix.size()));
            w.blocks.push_back({prefix + std::to_string(n), owner, r, 0, h, Surface::Building});
        }
}

void AddStreaming(Layout& w) {
    const struct {
        Owner zone;
        float south, centre, north;
    } rows[] = {{Owner::City, -650, -310, -20},
                {Owner::Industry, -1414, -1147, -1030},
                {Owner::OffRoad, 400, 1000, 1500},
                {Owner::Port, -450, -310, -160}};
    for (const auto& row : rows) {
        // Used without a null test: AddZones must have run and must list every zone named in the
        // rows.
        const Rect b = w.FindZone(row.zone)->bounds;
        auto at = [&](const char* name, float z, bool north, bool south) {
            // Each band is 30 m deep and as wide as its zone. The City's centre band covers z -325
            // to -295, which takes in the whole width of its main road. The centre bands set both
            // flags, the outer ones just their own side.
            w.streaming.push_back({name, row.zone, {b.minX, z - 15, b.maxX, z + 15}, 0.1f, 30,
                                   north, south});
        };
        at("VolumeSouth", row.south, false, true);
        at("VolumeCentre", row.centre, true, true);
        at("VolumeNorth", row.north, true, false);
    }
}

// The order matters. Volumes look up roads and ramps, cash bundles need the roads, streaming needs
// the zones, and the cell buildings come after everything they must keep clear of.
Layout Build() {
    Layout w;
    AddZones(w);
    AddRoads(w);
    AddGround(w);
    AddRamps(w);
    AddVolumes(w);
    AddPlaces(w);
    AddStreaming(w);
    AddCityBlocks(w);
    // Keeps warehouses 15 m back from the edge of the pit.
    const Rect industryAvoid[] = {kIndustryPit.Grown(15), {-1250, -1640, -900, -1600}};
    AddCellBuildings(w, Owner::Industry, "Warehouse", {-2240, -1590, -510, -1010}, 90, 14, 8, 24,
                     industryAvoid);
    AddCellBuildings(w, Owner::Port, "Containers", {-2340, -485, -1775, -125}, 40, 10, 2.6f, 7.8f,
                     {});
    w.heightfields.push_back({"OffRoadTerrain", Owner::OffRoad, w.FindZone(Owner::OffRoad)->bounds,
                              20});
    return w;
}

}  // namespace

float Heightfield::Height(float x, float z) const {
    const Layout& w = TheLayout();
    // Adding 1 to each product keeps the terms from going negative: the broad hills range from 0
    // to 9, the small ones from 0 to 3.
    float hills = 4.5f * (std::sin(x * 0.011f) * std::cos(z * 0.009f) + 1) +
                  1.5f * (std::sin(x * 0.031f + 1.3f) * std::sin(z * 0.027f + 0.7f) + 1);
    // The dunes replace the hills instead of adding to them, with shorter waves up to 3 high.
    if (kSandDunes.Contains(x, z)) hills = 1.5f * (std::sin(x * 0.07f) * std::sin(z * 0.05f) + 1);
    // Flat on and near the tracks, ramps and places, and down to the land at the cliffs.
    float clearance = std::min({x - area.minX, area.maxX - x, z - area.minZ, area.maxZ - z});
    // clearance ends up as the distance to the nearest thing that needs flat ground, beginning
    // with the area's own edge. Outside the area it is negative and the height is 0.
    for (const Road& r : w.roads) clearance = std::min(clearance, DistanceTo(r.area(), x, z));
    for (const Ramp& r : w.ramps) clearance = std::min(clearance, DistanceTo(r.area(), x, z));
    for (const Place& p : w.places)
        if (area.Contains(p.position.x, p.position.z))
            clearance = std::min(clearance, DistanceTo({p.position.x, p.position.z, p.position.x,
                                                        p.position.z},
                                                       x, z) -
                                                10);
    // Flat up to 8 m away, full height from 40 m and half of it at 24 m. For places the 10 taken
    // off above moves this out, to flat within 18 m and full height from 50 m.
    return hills * Smooth(8, 40, clearance);
}

// The static is built on the first call, and references into it hold until the program ends.
// Nothing that Build calls may use this function or Height, since the static would then be asked
// for while it is still being initialised.
const Layout& TheLayout() {
    static const Layout layout = Build();
    return layout;
}

const Place& PlayerSpawn() {
    // Used without a null test, so AddPlaces must keep a place of this name.
    return *TheLayout().FindPlace("SpawnPoint");
}

// Finds the nearest point on a road's centre line, at a fixed height above the road; from.y plays
// no part. If no road qualifies, the position keeps its own x and z.
engine::Vector3 RoadRespawn(engine::Vector3 from) {
    engine::Vector3 best{from.x, kRoadTop + kRoadRespawnHeight, from.z};
    float bestD = 1e30f;
    for (const Road& r : TheLayout().roads) {
        const engine::Vector2 d = r.b - r.a;
        const float len = std::sqrt(d.x * d.x + d.y * d.y);
        // Leaves out roads no longer than they are wide. Otherwise the lower bound of the clamp
        // below could exceed the upper one, and a road of no length would divide by zero.
        if (len <= r.width) continue;
        const engine::Vector2 u = d * (1 / len);
        // The projection onto the road, kept half a width away from both ends. On CityMain, 1020
        // long and 24 wide, the result stays between x -1448 and -452.
        const float along = std::clamp((from.x - r.a.x) * u.x + (from.z - r.a.y) * u.y,
                                       r.width / 2, len - r.width / 2);
        const engine::Vector2 q = r.a + u * along;
        const float dist = (q.x - from.x) * (q.x - from.x) + (q.y - from.z) * (q.y - from.z);
        // Squared distances are enough for comparing. On a tie the road listed first is kept.
        if (dist < bestD) {
            bestD = dist;
            best = {q.x, kRoadTop + kRoadRespawnHeight, q.y};
        }
    }
    return best;
}

}  // namespace brontavel::world
