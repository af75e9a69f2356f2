/*
 * Steers the player toward tagged zones with a HUD arrow and a distance readout, and adds the
 * game's own behaviour to the minimap. Trigger volumes set a mode flag and a target in
 * LookAtZones; its per-frame update reads both to turn the arrow, while two timers change panels
 * later. PassCheck keeps its progress in the stored settings, so first-entry events are not logged
 * again. On the map side, GameMinimapMap publishes its mode in navegacion and a position in
 * uiPositionn, and CrearMarca reads them to place the mark and show its small copy.
 */
#include "driving/zone_guidance.h"

#include <cmath>

#include "engine/analytics.h"
#include "engine/animator.h"
#include "engine/device.h"
#include "engine/physics.h"
#include "engine/scene_util.h"
#include "shell/settings_pause.h"

namespace brontavel {

namespace {

// Degrees per radian: std::atan2 answers in radians, while the rotations here are set in degrees.
constexpr float kDegrees = 57.29578f;

// Replaces the whole local rotation rather than adding to it. An empty reference or an object
// without a RectTransform is passed over silently.
void Turn(const engine::Ref<engine::GameObject>& o, engine::Vector3 euler) {
    if (engine::GameObject* g = o.get())
        if (auto* rect = g->GetComponent<engine::RectTransform>()) rect->localRotation = euler;
}

}  // namespace

// ---- guidance

void LookAtZones::Start() {
    Player = rt().Find("Player(Clone)");
}

void LookAtZones::FixedUpdate() {
    // The lookup in Start can come before the car exists, so it is repeated each physics step
    // until it succeeds.
    if (!Player) Player = rt().Find("Player(Clone)");
    // Keeps this object on the car, so that the trigger callbacks below follow where the car is.
    if (engine::GameObject* car = Player.get())
        transform().SetPosition(car->transform().position());
}

void LookAtZones::Update() {
    const float dt = rt().time().deltaTime;
    engine::GameObject* car = Player.get();
    engine::GameObject* target = objective.get();
    // Needs a mode flag as well as both objects. Once the last flag drops, the arrow and the text
    // keep their last values while the panel fades.
    if ((port || city || industry || offRoad) && car && target) {
        // The target in the car's own frame, so the angle is measured from the car's heading: x =
        // 5, z = 5 gives 45 degrees, and x = 0 with z positive gives 0. Height plays no part in
        // the angle, but it does count in the distance below.
        const engine::Vector3 p =
            car->transform().InverseTransformPoint(target->transform().position());
        Turn(arrow, {0, 180, std::atan2(p.x, p.z) * kDegrees});
        const float d =
            engine::Vector3::Distance(car->transform().position(), target->transform().position());
        // The cast to an integer keeps std::to_string from printing decimals: 129.9 reads "129 m".
        if (auto* t = meter.get())
            t->text = std::to_string(static_cast<long long>(std::trunc(d))) + " m";
    }
    // Holds the panel for a little over half a second after desactivarDireccion, so the state it
    // plays can be seen before the panel is hidden.
    if (startTimer) {
        timer += dt;
        if (timer > 0.55f) {
            engine::Show(panelDirectionArrow, false);
            startTimer = false;
            timer = 0;
        }
    }
    // Each entry that sets startCity also zeroes timerCity, so the 60 seconds run from the latest
    // entry.
    if (startCity) {
        timerCity += dt;
        if (timerCity > 60) {
            engine::Show(ZonasCity, true);
            startCity = false;
            timerCity = 0;
        }
    }
}

// Derives all four flags from one value, so exactly one is true afterwards and the texts agree
// with it. With Guide::City and industryTarget, only city is set and CityText shown, yet the arrow
// points at industryTarget.
void LookAtZones::Guidance(Guide g, const engine::Ref<engine::GameObject>& target) {
    port = g == Guide::Port;
    industry = g == Guide::Industry;
    offRoad = g == Guide::OffRoad;
    city = g == Guide::City;
    engine::Show(PortText, port);
    engine::Show(IndustryText, industry);
    engine::Show(OffRoadText, offRoad);
    engine::Show(CityText, city);
    objective = target;
    activarDireccion();
}

void LookAtZones::OnTriggerEnter(engine::Collider& other) {
    const engine::GameObject& o = other.gameObject();
    if (o.CompareTag("PortDirection")) {
        Guidance(Guide::Port, portTarget);
        // The two zones not being headed for are shown again, undoing an earlier hide; the chosen
        // zone's own object is left as it was.
        engine::Show(OffRoadZone, true);
        engine::Show(IndustryZone, true);
        engine::Show(ArrowPort, true);
        engine::Show(ArrowIndustry, false);
        engine::Show(ArrowOffRoad, false);
    }
    if (o.CompareTag("IndustryDirection")) {
        Guidance(Guide::Industry, industryTarget);
        engine::Show(PortZone, true);
        engine::Show(OffRoadZone, true);
        engine::Show(ArrowIndustry, true);
        engine::Show(ArrowPort, false);
        engine::Show(ArrowOffRoad, false);
    }
    if (o.CompareTag("OffRoadDirection")) {
        Guidance(Guide::OffRoad, offRoadTarget);
        engine::Show(PortZone, true);
        engine::Show(IndustryZone, true);
        engine::Show(ArrowOffRoad, true);
        engine::Show(ArrowPort, false);
        engine::Show(ArrowIndustry, false);
    }
    // Rows hold addresses of this object's members, so the table is built per call instead of
    // being static.
    const struct {
        const char* tag;
        engine::Ref<engine::GameObject>* zone;
    } entries[] = {{"TagEntradaPort", &PortZone},
                   {"TagEntradaIndustry", &IndustryZone},
                   {"TagEntradaOffRoad", &OffRoadZone}};
    for (const auto& e : entries)
        if (o.CompareTag(e.tag)) {
            engine::Show(*e.zone, false);
            engine::Show(ZonasCity, false);
            timerCity = 0;
            startCity = true;
        }
    // The City mode has no target of its own: each way borrows the target of the outer zone it
    // belongs to.
    const struct {
        const char* tag;
        engine::Ref<engine::GameObject>* target;
        engine::Ref<engine::GameObject>* zone;
    } cityWays[] = {{"CityPort", &portTarget, &PortZone},
                    {"CityIndustry", &industryTarget, &IndustryZone},
                    {"CityOffRoad", &offRoadTarget, &OffRoadZone}};
    for (const auto& c : cityWays)
        if (o.CompareTag(c.tag)) {
            engine::Show(*c.zone, false);
            timerCity = 0;
            startCity = true;
            Guidance(Guide::City, *c.target);
        }
}

void LookAtZones::OnTriggerExit(engine::Collider& other) {
    const engine::GameObject& o = other.gameObject();
    if (o.CompareTag("PortDirection")) {
        // The flag must fall before desactivarDireccion, which refuses to fade while any flag is
        // up. If the car has already entered an industry volume, Guidance has set industry, so
        // leaving the port volume keeps the panel on.
        port = false;
        desactivarDireccion();
        engine::Show(ArrowPort, false);
    }
    if (o.CompareTag("IndustryDirection")) {
        industry = false;
        desactivarDireccion();
        engine::Show(ArrowIndustry, false);
    }
    if (o.CompareTag("OffRoadDirection")) {
        offRoad = false;
        desactivarDireccion();
        engine::Show(ArrowOffRoad, false);
    }
    // The three city ways share one flag, so one branch serves them all.
    if (o.CompareTag("CityPort") || o.CompareTag("CityIndustry") || o.CompareTag("CityOffRoad")) {
        city = false;
        desactivarDireccion();
    }
    engine::Show(ZonasCity, false);
    engine::Show(ZonasCity, true);
}

void LookAtZones::activarDireccion() {
    engine::Show(panelDirectionArrow, true);
}

void LookAtZones::desactivarDireccion() {
    // Another mode still needs the panel, so neither the fade nor its timer starts.
    if (port || city || industry || offRoad) return;
    startTimer = true;
    engine::PlayState(panelDirectionArrow, "DegradadoNegativo");
}

// ---- first entries

void PassCheck::OnTriggerEnter(engine::Collider& other) {
    if (!other.gameObject().CompareTag("PlayerColl")) return;
    struct Row {
        const char* key;
        const char* event;
        const char* line;
    };
    // Indexed directly by the value of ZonaPrueba, so the rows must stay in the order Port,
    // Industry, OffRoad.
    static constexpr Row kRows[] = {{"Entrada_Port", "Port_Enter", "ENTRANDO A PUERTO"},
                                    {"Entrada_Industry", "Industry_Enter", "ENTRANDO A Industry"},
                                    {"Entrada_OffRoad", "OffRoad_Enter", "ENTRANDO A OffRoad"}};
    auto& store = rt().store();
    auto& analytics = rt().Get<engine::Analytics>();
    const int index = static_cast<int>(zone);
    // An enum field can hold a number outside its named values; this keeps such a number from
    // reading past the table.
    if (index < 0 || index > 2) return;
    const Row& row = kRows[index];
    // A stored 0 means not entered yet. Writing 1 closes the row for later entries.
    if (store.GetInt(row.key) == 0) {
        analytics.LogEvent(row.event);
        rt().log().Write(row.line);
        store.SetInt(row.key, 1);
    }
    // Tested on every entry, after the row above is written. With Port and Industry already at 1,
    // a first entry to OffRoad therefore logs its own event and the combined one in the same call;
    // Entrada_Todos then stops repeats.
    if (store.GetInt("Entrada_Port") == 1 && store.GetInt("Entrada_Industry") == 1 &&
        store.GetInt("Entrada_OffRoad") == 1 && store.GetInt("Entrada_Todos") == 0) {
        analytics.LogEvent("All_Zones_Enter");
        rt().log().Write("Has entrado en todas las zonas");
        store.SetInt("Entrada_Todos", 1);
    }
}

// ---- map icons

void MapIcon::Start() {
    auto* rect = GetComponent<engine::RectTransform>();
    const std::string& n = name();
    // Enlarged through sizeDelta because Update sets localScale back to one, which would wipe out
    // a scale set here. A width of 20 becomes 45.
    if (rect && (n == "race" || n == "radarChallenge" || n == "parkour"))
        rect->sizeDelta = rect->sizeDelta * 2.25f;
    engine::GameObject* parent = gameObject().parent();
    mainParent = parent ? parent->parent() : nullptr;
    if (engine::GameObject* main = mainParent.get())
        if (auto* mainRect = main->GetComponent<engine::RectTransform>(); mainRect && rect)
            rect->localRotation = {-mainRect->localRotation.z, 0, 0};
    // Set after the turn above, which reads the grandparent for every icon; from here on the
    // player icon refers to its direct parent.
    if (isPlayerIcon) mainParent = parent;
}

void MapIcon::Update() {
    // The work below waits until the timer has run down. It starts at zero, so an icon's first
    // update is not delayed.
    if (timer > 0) {
        timer -= rt().time().fixedDeltaTime;
        return;
    }
    auto* rect = GetComponent<engine::RectTransform>();
    if (rect) {
        if (!isPlayerIcon) {
            // Upright on the screen whatever the map's turn: undo the parents' turns.
            float turned = 0;
            // The turns can simply be added because they share the z axis: parents at 30 and 15
            // degrees give -45 here, leaving the icon level.
            for (engine::GameObject* p = gameObject().parent(); p; p = p->parent())
                if (auto* r = p->GetComponent<engine::RectTransform>())
                    turned += r->localRotation.z;
            rect->localRotation = {0, 0, -turned};
            rect->localScale = engine::Vector3::One();
        } else {
            // The player icon takes the current mode's icon scale (set, not compounded).
            engine::MinimapNavigator* n = engine::MinimapNavigator::Current(rt());
            // Without a current navigator, or a GameMinimapMap on the same object, the scale falls
            // back to 1.
            auto* map = n ? n->GetComponent<GameMinimapMap>() : nullptr;
            const float s = map ? map->iconScale() : 1;
            rect->localScale = {s, s, s};
        }
    }
    timer = 0.1f;
}

// ---- the map

void GameMinimapMap::Start() {
    MinimapMap::Start();
    if (auto* n = navigator.get()) {
        n->SetDestination({2024, 1, 1147});
        // Captures a Ref instead of this and tests it on each call, so a late callback finds null
        // rather than a dangling pointer. CrearMarca copies the stored position when a mark is
        // placed.
        n->onPlaced = [ref = engine::Ref<GameMinimapMap>(this)](engine::Vector2 p) {
            if (auto* self = ref.get()) self->uiPositionn = p;
        };
    }
    if (engine::GameObject* compass = Brújula.get())
        RectBrujula = compass->GetComponent<engine::RectTransform>();
}

void GameMinimapMap::OnNavigatorMode() {
    engine::Show(Brújula, true);
    if (auto* img = mapaImg.get()) img->sprite = circulo;
    if (auto* bg = background.get()) bg->SetEnabled(false);
    // Calling an empty std::function throws, so the layout hook is optional only because of this
    // test.
    if (layOut) layOut(false);
}

void GameMinimapMap::OnFullMapMode() {
    engine::Show(Brújula, false);
    // The full map stands on its background, which takes the taps meant for what lies under it.
    if (auto* bg = background.get()) bg->SetEnabled(true);
    if (!startTimer) startTimer = true;
    if (layOut) layOut(true);
}

void GameMinimapMap::AfterMapUpdate() {
    if (!Player) Player = rt().Find("Player(Clone)");
    // Fills the navigator's player only while it is empty; one assigned elsewhere is kept.
    if (auto* n = navigator.get(); n && !n->player) n->player = Player;
    if (mode() == Mode::Navigator) {
        // A missing player or navigator counts as 0. A yaw of 90 with an offset of 30 turns the
        // compass to 60.
        const float yaw = Player ? Player->transform().eulerAngles().y : 0;
        const float offset = navigator ? navigator->iconAngleOffset : 0;
        if (auto* rect = RectBrujula.get()) rect->localRotation = {0, 0, yaw - offset};
        navegacion = 1;
    } else {
        navegacion = 0;
        // The back key works in two stages. After AddZone, the first press only hides the settings
        // canvas and clears zone; the next press leaves the full map.
        if (rt().Get<engine::Device>().GetBackKeyDown()) {
            if (zone != 0) {
                engine::Show(CanvasSettings, false);
                zone = 0;
            } else {
                SwitchToNavigator();
                SwitchToNavigator();
                // Time is set running here too, so leaving the map resumes play even when no
                // pauseScript is assigned.
                rt().time().timeScale = 1;
                if (auto* p = pauseScript.get()) p->Continue();
            }
        }
    }
    if (startTimer) {
        timer += rt().time().deltaTime;
        if (timer > 0.2f) {
            startTimer = false;
            timer = 0;
        }
    }
}

// ---- the mark

void CrearMarca::Start() {
    if (engine::GameObject* m = marcaMapa.get()) {
        rectMarca = m->GetComponent<engine::RectTransform>();
        imageMarca = m->GetComponent<engine::Image>();
    }
    // Starts transparent to match marca == 0. The mark is hidden by its alpha alone, so its object
    // stays active.
    if (auto* img = imageMarca.get()) img->color.a = 0;
}

void CrearMarca::Update() {
    // Without a map the last known mode is kept.
    if (auto* map = MapaScript.get()) navegacionInt = map->navegacion;
    engine::Show(MarcaMini, navegacionInt == 1 && marca == 1);
}

void CrearMarca::OnPointerDown(const engine::PointerEventData& e) {
    auto* area = GetComponent<engine::RectTransform>();
    if (!area) return;
    // The tap in the area's own frame, its origin at the lower left corner.
    const engine::Vector2 local = e.position - area->anchoredPosition;
    // Both parts are truncated toward zero before adding: an offset of -99.4 in an area 400 wide
    // gives -99 + 200 = 101.
    const int x = static_cast<int>(local.x) + static_cast<int>(area->sizeDelta.x) / 2;
    const int y = static_cast<int>(local.y) + static_cast<int>(area->sizeDelta.y) / 2;
    posicionMarca = {static_cast<float>(x), static_cast<float>(y)};
    rt().log().Write("Correct Cursor Pos: " + std::to_string(x) + " " + std::to_string(y));
    // The position must be stored first, since PonerMarca reads posicionMarca.
    PonerMarca();
}

// Works as a toggle: a tap while a mark is set removes it wherever the tap lands, so moving a mark
// takes two taps.
void CrearMarca::PonerMarca() {
    if (marca == 0) {
        if (auto* map = MapaScript.get()) uiPosition = map->uiPositionn;
        ShowOnMap();
        marca = 1;
        if (auto* rect = rectMarca.get()) rect->anchoredPosition = posicionMarca;
    } else {
        HideFromMap();
        marca = 0;
    }
}

void CrearMarca::ShowOnMap() {
    if (auto* img = imageMarca.get()) img->color.a = 1;
}

void CrearMarca::HideFromMap() {
    if (auto* img = imageMarca.get()) img->color.a = 0;
}

void MinimapLookAt::Start() {
    imagen = GetComponent<engine::Image>();
}

void MinimapLookAt::Update() {
    auto rectOf = [](const engine::Ref<engine::GameObject>& o) -> engine::RectTransform* {
        return o ? o->GetComponent<engine::RectTransform>() : nullptr;
    };
    engine::RectTransform* m = rectOf(Marca);
    engine::RectTransform* q = rectOf(PlayerIcon);
    auto* self = GetComponent<engine::RectTransform>();
    if (!m || !q || !self) return;
    // The angle runs from the positive x axis, and the 90 taken off below makes straight up the
    // zero turn: a mark directly above gives 90 - 90 = 0, one to the right gives -90. The
    // difference is a true direction only if both icons share the same anchor frame.
    const float a = std::atan2(m->anchoredPosition.y - q->anchoredPosition.y,
                               m->anchoredPosition.x - q->anchoredPosition.x) *
                    kDegrees;
    self->localRotation = {0, 0, a - 90};
}

void DestinosMapa::Start() {
    engine::GameObject* target = cube.get();
    engine::MinimapNavigator* navigator = engine::MinimapNavigator::Current(rt());
    // The position is read once at start, so later movement of the object is not followed.
    if (target && navigator) navigator->SetDestination(target->transform().position());
}

}  // namespace brontavel
