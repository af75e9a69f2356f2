/*
 * Spawns the chosen car and challenge from numbers kept in the store, then sets up the HUD to
 * match and runs its timed fades. The car spawner reads "CarSelected", instantiates that template
 * and then enables the script in racesScript; the challenge spawner does its work when it is
 * enabled, from "RaceInt", "RadarInt" and "ParkourInt". The HUD code reads the same three numbers
 * and takes one of two paths, challenge or free drive, so they have to be in the store before
 * these components wake. Templates and HUD objects are both reached through tables that pair a
 * name with a pointer to member.
 */
#include "driving/bootstrap.h"

#include <array>

#include "cars/definitions.h"
#include "engine/animator.h"
#include "engine/scene_util.h"

namespace brontavel {

// ---- car spawner

std::span<const CreateCars::Field> CreateCars::Fields() {
    // Static, so the span handed out stays valid after the call. The entries are pointers to
    // members, the same for every instance; the lookups below bind them to one object with
    // this->*.
    static constexpr Field kFields[] = {
        {"GT86", &CreateCars::GT86},           {"Skyline", &CreateCars::Skyline},
        {"M3", &CreateCars::M3},               {"Challenger", &CreateCars::Challenger},
        {"Mustang", &CreateCars::Mustang},     {"Camaro", &CreateCars::Camaro},
        {"M4", &CreateCars::M4},               {"Corvette", &CreateCars::Corvette},
        {"GTR", &CreateCars::GTR},             {"R8", &CreateCars::R8},
        {"P911", &CreateCars::P911},           {"F458", &CreateCars::F458},
        {"Aventador", &CreateCars::Aventador}, {"Bugatti", &CreateCars::Bugatti},
        {"Regera", &CreateCars::Regera},       {"STO", &CreateCars::STO},
        {"CanAm", &CreateCars::CanAm},         {"HotRod", &CreateCars::HotRod},
        {"Cayenne", &CreateCars::Cayenne},     {"Wrangler", &CreateCars::Wrangler},
    };
    return kFields;
}

// Gives the address of the field, not the template in it, so a caller can assign the template
// through the result. An unknown name gives null.
const engine::Template** CreateCars::FieldNamed(std::string_view name) {
    for (const Field& f : Fields())
        if (f.name == name) return &(this->*f.member);
    return nullptr;
}

// Goes from index to name through TemplateFields(), then from name to member, so the order of
// kFields need not follow the roster's. Null means a bad index or a name missing from the table; a
// non-null result may still point to a field holding no template.
const engine::Template* const* CreateCars::FieldFor(int rosterIndex) const {
    if (rosterIndex < 0 || rosterIndex >= kRosterSize) return nullptr;
    const std::string_view name = TemplateFields()[static_cast<size_t>(rosterIndex)];
    for (const Field& f : Fields())
        if (f.name == name) return &(this->*f.member);
    return nullptr;
}

void CreateCars::Awake() {
    CarSelected = rt().store().GetInt("CarSelected");
    // Both tests are needed: the first for an index that matches no field, the second for a field
    // left empty. Either way no car is created, and the races script is still enabled below.
    if (const engine::Template* const* field = FieldFor(CarSelected); field && *field)
        rt().Instantiate(**field, spawnPosition, spawnRotation);
    if (auto* races = racesScript.get()) races->SetEnabled(true);
}

// ---- challenge spawner

std::span<const CreateRaces::Field> CreateRaces::Fields() {
    static constexpr Field kFields[] = {
        {"Race1", &CreateRaces::Race1},
        {"Race2", &CreateRaces::Race2},
        {"Race3", &CreateRaces::Race3},
        {"Race4", &CreateRaces::Race4},
        {"Race5", &CreateRaces::Race5},
        {"Race6", &CreateRaces::Race6},
        {"RadarChallenge1", &CreateRaces::RadarChallenge1},
        {"RadarChallenge2", &CreateRaces::RadarChallenge2},
        {"RadarChallenge3", &CreateRaces::RadarChallenge3},
        {"RadarChallenge4", &CreateRaces::RadarChallenge4},
        {"RadarChallenge5", &CreateRaces::RadarChallenge5},
        {"Parkour1", &CreateRaces::Parkour1},
        {"Parkour2", &CreateRaces::Parkour2},
        {"Parkour3", &CreateRaces::Parkour3},
    };
    return kFields;
}

const engine::Template** CreateRaces::FieldNamed(std::string_view name) {
    for (const Field& f : Fields())
        if (f.name == name) return &(this->*f.member);
    return nullptr;
}

// Can be called again each time the component is enabled; created_ keeps a second call from
// instantiating the challenge twice.
void CreateRaces::OnEnable() {
    if (created_) return;
    created_ = true;
    auto& store = rt().store();
    RaceInt = store.GetInt("RaceInt");
    RadarInt = store.GetInt("RadarInt");
    ParkourInt = store.GetInt("ParkourInt");
    // The arrays copy the pointers as they are now, so a template assigned to a field after this
    // call is not used.
    const std::array<const engine::Template*, 6> races{Race1, Race2, Race3, Race4, Race5, Race6};
    const std::array<const engine::Template*, 5> radars{RadarChallenge1, RadarChallenge2,
                                                        RadarChallenge3, RadarChallenge4,
                                                        RadarChallenge5};
    const std::array<const engine::Template*, 3> parkours{Parkour1, Parkour2, Parkour3};
    // Challenge numbers count from 1, and 0 means none of that kind: RaceInt 3 takes list[2],
    // Race3, while RadarInt 6 is past the five radar entries and creates nothing.
    auto create = [&](auto& list, int n) {
        if (n < 1 || n > static_cast<int>(list.size())) return;
        if (const engine::Template* t = list[static_cast<size_t>(n - 1)]) rt().Instantiate(*t);
    };
    create(races, RaceInt);
    create(radars, RadarInt);
    create(parkours, ParkourInt);
}

// The distance is saved before the scene change is asked for, while distanceS can still be
// reached.
void CreateRaces::LoadScene(int numScene) {
    if (auto* ghost = distanceS.get()) ghost->SaveDistance();
    rt().LoadScene(numScene, engine::LoadMode::Single);
}

// ---- HUD set-up

namespace {

using ObjectField = engine::Ref<engine::GameObject> DisableUI::*;
struct Lookup {
    std::string_view name;
    ObjectField field;  // null for "TextCountdown", a text
};
// The order matters: Start hides the leading kHidden entries by position.
constexpr Lookup kLookups[] = {
    {"Primero", &DisableUI::FinalPos1},
    {"Ultimo", &DisableUI::FinalPosUltimo},
    {"BCollectx2", &DisableUI::Collectx2},
    {"BCollect", &DisableUI::Collect},
    {"ButtonRestart", &DisableUI::Restart},
    {"WrongWay", &DisableUI::WrongWay},
    {"TextCountdown", nullptr},
    {"InfoLap", &DisableUI::LastLap},
    {"InfoRace", &DisableUI::InfoCarreraObj},
    {"PanelFinish", &DisableUI::PanelFinish},
    {"FondoInicial", &DisableUI::FondoInicial},
    {"SoundCountMoney", &DisableUI::MoneyCount},
    {"ButtonSiguientePrueba", &DisableUI::ButtonNextPrueba},
    {"PanelSuperior", &DisableUI::PanelSuperior},
    {"SoundCountdown", &DisableUI::SoundCountdown},
    {"TextCheckpoints", &DisableUI::TextCheckpoints},
    {"MisionCompletada", &DisableUI::MisionSuperedaText},
    {"BienHecho", &DisableUI::BienHecho},
    {"PanelX2", &DisableUI::PanelX2},
    {"TextObjetivoPursuit", &DisableUI::TextObjetivoPursuit},
    {"PanelPursuit", &DisableUI::PanelPursuit},
    {"PanelRadar", &DisableUI::PanelRadar},
    {"ButtonRetryCheckpoint", &DisableUI::ButtonRetryCheckpoint},
    {"BrujulasMisiones", &DisableUI::BrujulasMisiones},
    {"MarcasMisiones", &DisableUI::MarcasMisiones},
};
// Leaves the last two of the 25 entries, "BrujulasMisiones" and "MarcasMisiones", as they are. An
// entry added among the hidden ones must raise this count too, or "ButtonRetryCheckpoint" drops
// out of the range.
constexpr size_t kHidden = 23;  // the first 23 are hidden in free drive

// Built at compile time from kLookups, so the list of names cannot drift from the table, and
// CourseHudNames can return a view of it that never dangles.
constexpr auto kNames = [] {
    std::array<std::string_view, std::size(kLookups)> out{};
    for (size_t i = 0; i < out.size(); ++i) out[i] = kLookups[i].name;
    return out;
}();

}  // namespace

std::span<const std::string_view> DisableUI::CourseHudNames() {
    return kNames;
}

void DisableUI::Awake() {
    auto& store = rt().store();
    RaceInt = store.GetInt("RaceInt");
    ParkourInt = store.GetInt("ParkourInt");
    RadarInt = store.GetInt("RadarInt");
    // In a challenge the lookups are skipped and the fields keep whatever they already held.
    if (challenge()) return;
    for (const Lookup& l : kLookups) {
        // A name that is not found stores null, replacing any earlier value of the field.
        engine::GameObject* o = rt().Find(l.name);
        if (l.field)
            this->*l.field = o;
        else
            TextCountdown = o ? o->GetComponent<engine::Text>() : nullptr;
    }
}

// Needs Awake to have run first: it supplies both the numbers for the challenge test and the
// objects hidden here.
void DisableUI::Start() {
    engine::Show(PanelPause, false);
    if (challenge()) {
        engine::Show(RacePause, true);
        engine::Show(NormalPause, false);
        if (auto* group = DistanceReward.get()) group->alpha = 0;
        return;
    }
    for (size_t i = 0; i < kHidden; ++i) {
        const Lookup& l = kLookups[i];
        if (l.field)
            engine::Show(this->*l.field, false);
        else
            engine::Show(TextCountdown, false);
    }
    engine::Show(RacePause, false);
    engine::Show(NormalPause, true);
}

// Works two independent timers in which 0 means idle. timerActivar runs from any positive value,
// timerInitial only from 0.1 up; each is set back to 0 when it fires, so its action happens once
// per arming.
void DisableUI::Update() {
    const float dt = rt().time().deltaTime;
    if (timerActivar > 0) {
        timerActivar += dt;
        if (timerActivar > 2) {
            engine::PlayState(MapCanvas, "DegradadoPositivo");
            timerActivar = 0;
        }
    }
    if (timerInitial >= 0.1f) {
        timerInitial += dt;
        if (timerInitial > 1.0f) {
            if (auto* panel = PanelSettings.get()) {
                if (auto* anim = panel->GetComponentInChildren<engine::Animator>(true))
                    anim->SetEnabled(true);
                panel->SetActive(false);
            }
            // Cleared even when there is no panel, so the timer does not fire again on the next
            // frame.
            timerInitial = 0;
        }
    }
}

// Switches the pause buttons and distance display back to the free-drive state that Start sets,
// and starts the first half of a map fade; Update plays the second half.
void DisableUI::leaveChallenge() {
    engine::Show(RacePause, false);
    engine::Show(NormalPause, true);
    if (auto* group = DistanceReward.get()) group->alpha = 1;
    engine::PlayState(MapCanvas, "DegradadoNegativo");
    // Any small positive value would arm the timer, since 0 is idle. From 0.01 the second
    // animation follows after about 1.99 s.
    timerActivar = 0.01f;
}

// ---- fade

void FadeOff::Start() {
    startTimer2 = true;
}

// A fade starts when startFade is 1 and runs on timer: the first frame plays the opening animation
// and locks the minimap button and panel, from 3 s the closing one is requested, and past 3.5 s
// the controls come back.
void FadeOff::Update() {
    const float dt = rt().time().deltaTime;
    if (startFade == 1) {
        timer += dt;
        // oneTime holds this block to the first frame of a fade; without it the opening animation
        // would be requested every frame.
        if (!oneTime) {
            if (auto* anim = GetComponent<engine::Animator>()) anim->Play("_2DegradadoPositivo");
            if (auto* b = ButtonMinimap.get()) b->interactable = false;
            engine::Show(PanelButtons, false);
            oneTime = true;
        }
        if (timer >= 3) {
            if (auto* anim = GetComponent<engine::Animator>()) anim->Play("DegradadoNegativo");
        }
        // All three values are reset together, so setting startFade to 1 again runs a whole new
        // fade from zero.
        if (timer > 3.5f) {
            if (auto* b = ButtonMinimap.get()) b->interactable = true;
            engine::Show(PanelButtons, true);
            startFade = 0;
            timer = 0;
            oneTime = false;
        }
    }
    // Separate from the fade above: armed by Start, it enables the animator once, a little over 1
    // s later.
    if (startTimer2) {
        timer2 += dt;
        if (timer2 > 1) {
            if (auto* anim = GetComponent<engine::Animator>()) anim->SetEnabled(true);
            startTimer2 = false;
        }
    }
}

}  // namespace brontavel
