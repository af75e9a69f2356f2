/*
 * Runs the garage menu's navigation, its two camera modes and the jump into the driving scene. A
 * click sets ZonaMenu, raises one transition flag, starts the fades and picks a camera view;
 * Update then advances the shared Timer and swaps the panels at fixed moments. Zone 0 is the main
 * menu, 1 the garage, 2 the customization hub, 3 to 8 its categories and 9 the settings.
 * CameraController glides to fixed views while CameraRotate orbits the car, and the menu enables
 * one and disables the other. FirstGame bypasses the menu while the privacy terms are not
 * accepted.
 */
#include "garage/manager_menu.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/animator.h"
#include "engine/device.h"
#include "engine/input.h"
#include "engine/physics.h"
#include "engine/scene_util.h"
#include "engine/settings.h"
#include "garage/change_car.h"
#include "shell/ads.h"
#include "shell/change_scene.h"
#include "shell/interstitial.h"

namespace brontavel {

namespace {

using engine::GameObject;
using engine::Ref;

using engine::Show;

// Only plays the animation state. The object stays active until a transition step hides it, so
// each faded panel needs a later Show(false).
void FadeOut(const Ref<GameObject>& o) {
    engine::PlayState(o, "DegradadoNegativo");
}
void FadeIn(const Ref<GameObject>& o) {
    engine::PlayState(o, "DegradadoPositivo");
}
float Clamp01(float v) {
    return v < 0 ? 0 : (v > 1 ? 1 : v);
}

// The angle moved towards the target the short way round, by a fraction of the difference.
float LerpAngle(float from, float to, float t) {
    // From 350 to 10 the raw difference is -340, which becomes +20, so t = 0.5 gives 360 rather
    // than swinging back through 180. The result is not wrapped into 0 to 360.
    float delta = std::fmod(to - from, 360.0f);
    if (delta > 180) delta -= 360;
    if (delta < -180) delta += 360;
    return from + delta * Clamp01(t);
}

engine::Quaternion Nlerp(engine::Quaternion a, engine::Quaternion b, float t) {
    t = Clamp01(t);
    float dot = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    // A quaternion and its negative are the same rotation. Flipping b when the dot product is
    // negative makes the blend take the shorter arc.
    float s = dot < 0 ? -1.0f : 1.0f;
    engine::Quaternion q{a.x + (s * b.x - a.x) * t, a.y + (s * b.y - a.y) * t,
                         a.z + (s * b.z - a.z) * t, a.w + (s * b.w - a.w) * t};
    float n = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
    // Blending shortens the quaternion, so it is scaled back to unit length; a zero length cannot
    // be divided by and yields b.
    return n > 0 ? engine::Quaternion{q.x / n, q.y / n, q.z / n, q.w / n} : b;
}

float AngleBetween(engine::Vector3 a, engine::Vector3 b) {
    float d = engine::Vector3::Dot(a.Normalized(), b.Normalized());
    // Rounding can push the dot product of two unit vectors slightly past 1, where acos would
    // return NaN.
    d = std::max(-1.0f, std::min(1.0f, d));
    return std::acos(d) * 57.29577951308232f;
}

// Gives nullptr for an empty reference as well as for a missing component, so callers need a
// single check.
template <typename T>
T* On(const Ref<GameObject>& o) {
    auto* g = o.get();
    return g ? g->GetComponent<T>() : nullptr;
}

template <typename T>
T* FindOn(engine::Runtime& rt, const char* name) {
    GameObject* o = rt.Find(name);
    return o ? o->GetComponent<T>() : nullptr;
}

}  // namespace

// ---- ManagerMenu

namespace {

CameraController* ViewCamera(ManagerMenu& m) {
    return On<CameraController>(m.cameraObject);
}
CameraRotate* OrbitCamera(ManagerMenu& m) {
    return On<CameraRotate>(m.cameraObject);
}

// Both components write the same camera's transform in LateUpdate, so they are switched as a pair;
// with both enabled they would fight over its position.
void UseViewCamera(ManagerMenu& m, bool view) {
    if (auto* c = ViewCamera(m)) c->SetEnabled(view);
    if (auto* r = OrbitCamera(m)) r->SetEnabled(!view);
}

void SetSpeed(ManagerMenu& m, float speed) {
    if (auto* c = ViewCamera(m)) c->transitionSpeed = speed;
}

using ViewOp = void (CameraController::*)();
void View(ManagerMenu& m, ViewOp op) {
    if (auto* c = ViewCamera(m)) (c->*op)();
}

// Reports whether the orbiting camera is inside a trigger tagged PuntoCiego. Without an orbit
// component it answers 0, which selects the direct camera path.
int BlindSpot(ManagerMenu& m) {
    auto* r = OrbitCamera(m);
    return r ? r->PuntoCiegoInt : 0;
}

}  // namespace

void ManagerMenu::Start() {
    UseViewCamera(*this, true);
    Privacy = rt().store().GetInt("Privacy");
    if (Privacy == 0) Show(PanelPoliticas, true);
    Show(PanelAjustes, false);
    AdmobInterstitial = FindOn<AdmobManagerInterstitial>(rt(), "AdmobInterstitial");
    // Set through the runtime and not the holder, so it takes effect even when no interstitial
    // object was found.
    AdmobManagerInterstitial::typeGame(rt()) = 4;
    if (auto* holder = AdmobInterstitial.get()) holder->timerCity = 0;
}

namespace {
// A transition runs from the click until its 0.7 s step; a flag raised in this frame counts.
bool Busy(const ManagerMenu& m) {
    return m.Timer != 0 || m.TransitionGarage || m.TransitionMenu || m.TransitionCustomize ||
           m.TransitionBackToGarage;
}
}  // namespace

// Only the move into the garage is held back by a running transition. The class badge and the
// carousel are refreshed on each call.
void ManagerMenu::ClickGarage() {
    if (!Busy(*this)) {
        ZonaMenu = 1;
        SetSpeed(*this, 7);
        for (auto& b : mainMenuButtons)
            FadeOut(b);
        FadeOut(MenuPrincipal);
        FadeOut(BSettings);
        FadeOut(TextMenu);
        Show(BBack, true);
        FadeIn(BBack);
        Show(TextGarage, true);
        View(*this, &CameraController::CameraGarage);
        TransitionGarage = 1;
    }
    loadInfoCar();
    if (auto* c = changeCar.get()) {
        c->UpdateCarCoins();
        c->SelectVehicle();
    }
}

// The balance is refreshed even if a running transition then makes the click do nothing.
void ManagerMenu::ClickCustomize() {
    if (auto* c = changeCar.get()) c->UpdateCarCoins();
    if (Busy(*this)) return;
    ZonaMenu = 2;
    UseViewCamera(*this, true);
    PuntoCiegoB = BlindSpot(*this);
    TransitionCustomize = 1;
    for (auto* o : {&BCustomize, &PanelGaraje, &BNextCar, &BBackCar, &TextGarage})
        FadeOut(*o);
    Show(TextCustomizacion, true);
    SetSpeed(*this, 2.5f);
    // From the blind spot the camera first heads for the detour view. The 0.4 s step in IntoZone
    // then sends it on to the hub view, so both paths end in the same place.
    View(*this, PuntoCiegoB == 1 ? &CameraController::CameraAMenuPuntoCiego
                                 : &CameraController::CameraCustomize);
    CargarCodigosCars();
}

namespace {
// The hub's category clicks: zone, fade the hub, the view, and the paint and design speed.
void OpenCategory(ManagerMenu& m, int zone, ViewOp view, bool fast) {
    if (Busy(m)) return;
    m.ZonaMenu = zone;
    m.TransitionCustomize = 1;
    FadeOut(m.PanelCustomize);
    // Paint and design use the garage view and later hand over to the orbit camera. The other
    // categories keep the slower 2.5 set on the way into the hub.
    if (fast) SetSpeed(m, 7);
    View(m, view);
}
}  // namespace

void ManagerMenu::ClickLlantas() {
    OpenCategory(*this, 3, &CameraController::CameraLlantas, false);
}
void ManagerMenu::ClickPintura() {
    OpenCategory(*this, 4, &CameraController::CameraGarage, true);
}
void ManagerMenu::ClickLlantasPintura() {
    OpenCategory(*this, 5, &CameraController::CameraPintarLlantas, false);
}
void ManagerMenu::ClickDiseno() {
    OpenCategory(*this, 6, &CameraController::CameraGarage, true);
}
void ManagerMenu::ClickColorNitro() {
    OpenCategory(*this, 7, &CameraController::CameraNitro, false);
}
void ManagerMenu::ClickAleron() {
    OpenCategory(*this, 8, &CameraController::CameraAleron, false);
}

void ManagerMenu::ClickSettings() {
    if (Busy(*this)) return;
    ZonaMenu = 9;
    TransitionCustomize = 1;
    FadeOut(MenuPrincipal);
    Show(BSettings, false);
    Show(BBack, true);
    View(*this, &CameraController::CameraSettings);
}

// Each case sets ZonaMenu to the zone being returned to, because the transition steps read the new
// zone. In zone 0 there is nowhere to go back to and nothing happens.
void ManagerMenu::ClickBack() {
    if (Busy(*this)) return;
    switch (ZonaMenu) {
        case 1:
            UseViewCamera(*this, true);
            SetSpeed(*this, 2.5f);
            TransitionMenu = 1;
            // The flag has to be sampled now, while the camera is still where the player left it
            // orbiting; it decides whether the way back takes the detour view.
            PuntoCiegoB = BlindSpot(*this);
            for (auto* o : {&BNextCar, &BBackCar, &BBack, &TextGarage, &BCustomize, &PanelGaraje})
                FadeOut(*o);
            Show(BSettings, true);
            Show(TextMenu, true);
            Show(MenuPrincipal, true);
            if (auto* c = changeCar.get()) c->backMenu();
            View(*this, PuntoCiegoB == 1 ? &CameraController::CameraAMenuPuntoCiego
                                         : &CameraController::CameraMenu);
            ZonaMenu = 0;
            break;
        case 2:
            SetSpeed(*this, 7);
            View(*this, &CameraController::CameraGarage);
            FadeOut(TextCustomizacion);
            FadeOut(PanelCustomize);
            Show(TextGarage, true);
            Show(PanelGaraje, true);
            TransitionBackToGarage = 1;
            ZonaMenu = 1;
            break;
        case 3:
        case 5:
        case 7:
        case 8:
        case 4:
        case 6: {
            const Ref<GameObject>* panels[] = {&PanelLlantas,        &PanelPintura,
                                               &PanelPinturaLlantas, &PanelDiseno,
                                               &PanelNitroColor,     &PanelAleron};
            // Zones 3 to 8 map to indices 0 to 5: zone 6 gives index 3, the design panel. The
            // array must stay in zone order.
            FadeOut(*panels[ZonaMenu - 3]);
            Show(PanelCustomize, true);
            // Paint and design are the categories that end in the orbit camera, so the view camera
            // has to be enabled again before it can glide back to the hub.
            if (ZonaMenu == 4 || ZonaMenu == 6) {
                UseViewCamera(*this, true);
                PuntoCiegoB = BlindSpot(*this);
                SetSpeed(*this, 2.5f);
                View(*this, PuntoCiegoB == 1 ? &CameraController::CameraAMenuPuntoCiego
                                             : &CameraController::CameraCustomize);
            } else {
                View(*this, &CameraController::CameraCustomize);
            }
            TransitionBackToGarage = 1;
            ZonaMenu = 2;
            // Applies the saved record to the car again, so that looks previewed but not bought do
            // not stay on it.
            CargarCodigosCars();
            break;
        }
        case 9:
            // No view is chosen here; the 0.4 s step of ToMenu moves the camera back to the main
            // menu.
            TransitionMenu = 1;
            FadeOut(PanelAjustes);
            Show(BSettings, true);
            Show(BBack, false);
            Show(TextMenu, true);
            Show(MenuPrincipal, true);
            ZonaMenu = 0;
            break;
        default:
            break;
    }
}

namespace {

// The back key steps back unless a modal panel is open.
void BackKey(ManagerMenu& m) {
    auto open = [](const Ref<GameObject>& o) { return o && o->activeInHierarchy(); };
    if (!open(m.confirmarCompraCoche) && !open(m.noMoneyCompraCoche) &&
        !open(m.panelThanksComment) && !open(m.panelNoInternet) &&
        m.rt().Get<engine::Device>().GetBackKeyDown())
        m.ClickBack();
}

// Runs one transition's steps on the shared timer; true once it has ended.
template <typename At04, typename At055, typename At07>
bool Steps(ManagerMenu& m, float dt, At04 at04, At055 at055, At07 at07) {
    // Steps repeat in each frame after their time has passed, so they must be harmless to run
    // twice. With 0.25 s frames the timer reads 0.25, 0.5 and 0.75: the second frame runs at04,
    // and the third runs at04, at055 and at07 in order and ends. One very long frame still runs
    // all three.
    m.Timer += dt;
    if (m.Timer > 0.4f) at04();
    if (m.Timer > 0.55f) at055();
    if (m.Timer > 0.7f) {
        at07();
        // Back to 0 so that Busy lets clicks through again once the caller has also cleared its
        // flag.
        m.Timer = 0;
        return true;
    }
    return false;
}

void NoStep() {}

void ToGarage(ManagerMenu& m, float dt) {
    if (m.TransitionGarage != 1) return;
    const bool done = Steps(
        m, dt, NoStep,
        [&] {
            Show(m.MenuPrincipal, false);
            Show(m.TextMenu, false);
            Show(m.BSettings, false);
            Show(m.PanelGaraje, true);
        },
        [&] { UseViewCamera(m, false); });
    // The flag is cleared only at the end; until then Busy rejects other navigation clicks, which
    // keeps two transitions from sharing the timer.
    if (done) m.TransitionGarage = 0;
}

void ToMenu(ManagerMenu& m, float dt) {
    if (m.TransitionMenu != 1) return;
    const bool done = Steps(
        m, dt, [&] { View(m, &CameraController::CameraMenu); },
        [&] {
            Show(m.PanelGaraje, false);
            Show(m.PanelAjustes, false);
            Show(m.BBack, false);
            Show(m.TextGarage, false);
        },
        NoStep);
    if (done) m.TransitionMenu = 0;
}

// The category panels, in zone order (3 rims to 8 spoiler).
std::array<Ref<GameObject>*, 6> CategoryPanels(ManagerMenu& m) {
    return {&m.PanelLlantas, &m.PanelPintura, &m.PanelPinturaLlantas,
            &m.PanelDiseno,  &m.PanelNitroColor, &m.PanelAleron};
}

// The hub's camera, when the zone is the hub.
void HubView(ManagerMenu& m, int zone) {
    if (zone == 2) View(m, &CameraController::CameraCustomize);
}

// Into the hub, a category or the settings.
void IntoZone(ManagerMenu& m, float dt) {
    // The zone limits also protect the panel lookup below, where zone - 3 must stay within 0 to 5.
    if (m.TransitionCustomize != 1 || m.ZonaMenu < 2 || m.ZonaMenu > 9) return;
    const int zone = m.ZonaMenu;
    const bool done = Steps(
        m, dt, [&] { HubView(m, zone); },
        [&] {
            if (zone == 2) {
                Show(m.PanelGaraje, false);
                Show(m.TextGarage, false);
                Show(m.PanelCustomize, true);
            } else if (zone == 9) {
                Show(m.MenuPrincipal, false);
                Show(m.PanelAjustes, true);
            } else {
                Show(m.PanelCustomize, false);
                Show(*CategoryPanels(m)[zone - 3], true);
            }
        },
        [&] {
            // Only paint and design let the player orbit the car; the others keep their fixed
            // close-up view.
            if (zone == 4 || zone == 6) UseViewCamera(m, false);
        });
    if (done) m.TransitionCustomize = 0;
}

// Back to the garage or to the hub.
void BackToGarage(ManagerMenu& m, float dt) {
    if (m.TransitionBackToGarage != 1 || (m.ZonaMenu != 1 && m.ZonaMenu != 2)) return;
    const int zone = m.ZonaMenu;
    const bool done = Steps(
        m, dt, [&] { HubView(m, zone); },
        [&] {
            if (zone == 1) {
                Show(m.PanelGaraje, true);
                Show(m.PanelCustomize, false);
                Show(m.TextCustomizacion, false);
            } else {
                // ZonaMenu is already 2 here, so the category just left is no longer known and all
                // six panels are hidden.
                for (auto* p : CategoryPanels(m)) Show(*p, false);
            }
        },
        [&] {
            if (zone == 1) UseViewCamera(m, false);
        });
    if (done) m.TransitionBackToGarage = 0;
}

// The drive button's delay, then the driving scene with the car on display.
void DriveDelay(ManagerMenu& m, float dt) {
    // Values below 0.1 mean idle. ShowAd arms the delay with exactly 0.1f, so the scene change
    // comes about 0.4 s later, once the sum passes 0.5.
    if (m.waitTime < 0.1f) return;
    m.waitTime += dt;
    if (m.waitTime <= 0.5f) return;
    if (auto* s = m.sceneChange.get()) s->noSelectChallenge();
    // The car on display has to be selected before the level load begins.
    if (auto* c = m.changeCar.get()) c->selectCar();
    if (auto* s = m.sceneChange.get()) s->LevelLoader(1);
    // Below the 0.1 threshold again, so the load is requested once per ShowAd call.
    m.waitTime = -0.1f;
}

}  // namespace

void ManagerMenu::Update() {
    // The frame's steps, in this order.
    const float dt = rt().time().deltaTime;
    // Runs first, so a transition started by the back key already gets this frame's time.
    BackKey(*this);
    ToGarage(*this, dt);
    ToMenu(*this, dt);
    IntoZone(*this, dt);
    BackToGarage(*this, dt);
    DriveDelay(*this, dt);
}

// Starts the drive delay whether or not an ad holder exists; the result of the ad call is not
// consulted.
void ManagerMenu::ShowAd() {
    if (auto* holder = AdmobInterstitial.get()) holder->ShowInterstitial();
    AdmobManagerInterstitial::typeGame(rt()) = 0;
    waitTime = 0.1f;
}

void ManagerMenu::openPrivacy() {
    rt().Get<engine::Device>().OpenURL(rt().Get<engine::Settings>().Get("privacy_policy_url"));
}

// Stores the consent, then starts the ad and reporting services. Each is looked up by object name
// and skipped if absent. The banner is initialised before its request, and both Firebase
// components sit on the same object.
void ManagerMenu::aceptPrivacy() {
    rt().store().SetInt("Privacy", 1);
    Show(PanelPoliticas, false);
    auto* banner = FindOn<AdmobManagerBanner>(rt(), "AdmobBanner");
    auto* interstitial = FindOn<AdmobManagerInterstitial>(rt(), "AdmobInterstitial");
    auto* rewarded = FindOn<AdmobManagerRewarded>(rt(), "Rewarded");
    auto* firebase = FindOn<FirebaseInit>(rt(), "Firebase");
    auto* crashlytics = FindOn<CrashlyticsInit>(rt(), "Firebase");
    if (banner) {
        banner->IniciarAdmob();
        banner->RequestBanner();
    }
    if (interstitial) interstitial->RequestIntertitial();
    if (rewarded) rewarded->RequestRewardedBasedVideo();
    if (firebase) firebase->IniciarFirebase();
    if (crashlytics) crashlytics->IniciarCrashlytics();
}

// Takes the carousel's current index first, then reloads that car's saved look. An index outside
// the roster or an empty script slot does nothing.
void ManagerMenu::CargarCodigosCars() {
    if (auto* c = changeCar.get()) Carint = c->Carint;
    if (Carint < 0 || Carint >= kRosterSize) return;
    if (auto* script = carScripts[static_cast<size_t>(Carint)].get())
        script->CargarCustomizaciones();
}

// Searches the roster by slot name. Callers must handle nullptr, which means an unknown name or an
// empty slot.
GarageCarController* ManagerMenu::Script(std::string_view slotName) const {
    for (int i = 0; i < kRosterSize; ++i)
        if (RosterAt(i)->MenuScriptName() == slotName)
            return carScripts[static_cast<size_t>(i)].get();
    return nullptr;
}

void ManagerMenu::loadInfoCar() {
    if (auto* c = changeCar.get()) Carint = c->Carint;
    if (Carint >= kRosterSize) return;
    // Index 0 and negative values use badge D without a roster lookup; an index past the end has
    // already returned and leaves the badges as they were.
    char badge = Carint <= 0 ? 'D' : RosterAt(Carint)->badge;
    const std::pair<char, Ref<GameObject>*> badges[] = {
        {'D', &ClassD}, {'M', &ClassM}, {'C', &ClassC}, {'B', &ClassB},
        {'A', &ClassA}, {'S', &ClassS}, {'Z', &ClassZ}};
    for (auto& [letter, obj] : badges)
        Show(*obj, letter == badge);
}

// ---- CameraController

void CameraController::Awake() {
    // Gives LateUpdate a view to follow before the menu has picked one.
    currentView = views[0];
}

void CameraController::CameraMenu() {
    currentView = views[0];
}
void CameraController::CameraGarage() {
    currentView = views[1];
}
void CameraController::CameraAMenuPuntoCiego() {
    currentView = views[2];
}
void CameraController::CameraCustomize() {
    currentView = views[3];
}
void CameraController::CameraLlantas() {
    currentView = views[4];
}
void CameraController::CameraPintarLlantas() {
    currentView = views[5];
}
void CameraController::CameraNitro() {
    currentView = views[6];
}
void CameraController::CameraAleron() {
    currentView = views[7];
}
void CameraController::CameraSettings() {
    currentView = views[8];
}

void CameraController::LateUpdate() {
    GameObject* view = currentView.get();
    if (!view) return;
    // Each frame covers a fraction of the remaining way: a 0.02 s frame at speed 7 covers 14
    // percent, at speed 2.5 only 5 percent. The clamp stops a long frame from overshooting, as 0.2
    // s at speed 7 would give 1.4.
    const float t = Clamp01(rt().time().deltaTime * transitionSpeed);
    auto& tr = transform();
    engine::Vector3 pos = tr.position();
    tr.SetPosition(pos + (view->transform().position() - pos) * t);
    engine::Vector3 from = tr.eulerAngles(), to = view->transform().eulerAngles();
    tr.SetEulerAngles(
        {LerpAngle(from.x, to.x, t), LerpAngle(from.y, to.y, t), LerpAngle(from.z, to.z, t)});
}

// ---- CameraRotate

float CameraRotate::ClampAngle(float angle, float min, float max) {
    if (angle < -360) angle += 360;
    if (angle > 360) angle -= 360;
    return std::max(min, std::min(max, angle));
}

// Restarts the orbit from the camera's present pose, so it takes over from wherever the view
// camera stopped.
void CameraRotate::OnEnable() {
    Init();
}

void CameraRotate::Init() {
    auto& tr = transform();
    // Without an assigned target, one is created averageDistance straight ahead. With a zero
    // targetOffset the computed position then equals the current one and the camera does not jump.
    // The reference is kept, so later calls reuse it.
    if (!targetObject) {
        auto& target = rt().CreateObject("Cam Target");
        target.transform().SetPosition(tr.position() + tr.forward() * averageDistance);
        targetObject = &target;
    }
    currentDistance = desiredDistance = averageDistance;
    rotation = currentRotation = desiredRotation = tr.rotation();
    xDeg = AngleBetween({1, 0, 0}, tr.right());
    yDeg = AngleBetween({0, 1, 0}, tr.up());
    position = targetObject->transform().position() -
               (rotation * engine::Vector3{0, 0, 1} * currentDistance + targetOffset);
}

void CameraRotate::LateUpdate() {
    auto& input = rt().Get<engine::Input>();
    auto& tr = transform();
    const float dt = rt().time().deltaTime;
    const engine::Vector2 move = input.pointerDelta();
    // Limits the pitch, then moves part of the way towards the wanted rotation, which gives the
    // smooth lag. Yaw in xDeg is not limited, so the camera can circle freely.
    auto turn = [&](float amount) {
        yDeg = ClampAngle(yDeg, static_cast<float>(yMinLimit), static_cast<float>(yMaxLimit));
        desiredRotation = engine::Quaternion::Euler(yDeg, xDeg, 0);
        currentRotation = tr.rotation();
        rotation = Nlerp(currentRotation, desiredRotation, amount);
        tr.SetRotation(rotation);
    };

    if (input.middleHeld && input.leftAlt && input.leftControl) {
        // The change is proportional to the distance, so the zoom slows down close to the car.
        desiredDistance -=
            move.y * 0.02f * static_cast<float>(zoomSpeed) * 0.125f * std::fabs(desiredDistance);
    } else if (input.GetPointerHeld()) {
        time += dt;
        // A press must last 0.1 s before it turns the camera, so short taps on buttons do not move
        // it. The idle count also restarts only from that point.
        if (time >= 0.1f) {
            xDeg += move.x * xSpeed * 0.02f;
            yDeg -= move.y * ySpeed * 0.02f;
            turn(zoomDampening * 0.02f);
            idleTimer = 0;
            idleSmooth = 0;
        }
    } else {
        // Counts a fixed 0.02 per frame and not real time, so a rotateOnOff of 1 takes about 50
        // frames. Zero or less disables the idle spin.
        idleTimer += 0.02f;
        if (idleTimer > rotateOnOff && rotateOnOff > 0) {
            // Speeds the spin up gently: the first idle frame adds only 0.0001, and the growth
            // increases with the value until it reaches 1.
            idleSmooth = Clamp01(idleSmooth + (idleSmooth + 0.02f) * 0.005f);
            xDeg += idleSmooth * xSpeed * 0.001f;
        }
        // Also runs without any idle spin, so the camera keeps easing towards its wanted rotation
        // after release, at twice the dragging rate.
        turn(zoomDampening * 0.02f * 2);
        time = 0;
    }

    desiredDistance -=
        input.scroll() * 0.02f * static_cast<float>(zoomSpeed) * std::fabs(desiredDistance);
    // Limits the wanted distance after both zoom inputs; the actual distance then eases towards
    // it. If the target is gone, the last position is kept.
    desiredDistance = std::max(minDistance, std::min(maxDistance, desiredDistance));
    currentDistance += (desiredDistance - currentDistance) * zoomDampening * 0.02f;
    if (GameObject* target = targetObject.get())
        position = target->transform().position() -
                   (rotation * engine::Vector3{0, 0, 1} * currentDistance + targetOffset);
    tr.SetPosition(position);
}

// Records being inside the tagged zone for BlindSpot, which the menu reads before it leaves the
// orbit camera.
void CameraRotate::OnTriggerStay(engine::Collider& other) {
    if (other.gameObject().CompareTag("PuntoCiego")) PuntoCiegoInt = 1;
}

void CameraRotate::OnTriggerExit(engine::Collider& other) {
    if (other.gameObject().CompareTag("PuntoCiego")) PuntoCiegoInt = 0;
}

// ---- FirstGame

void FirstGame::Start() {
    // A nonzero value means the terms were accepted, and the menu runs as usual. Otherwise the
    // player goes straight to driving. Privacy is only read here; aceptPrivacy stores the 1.
    if (rt().store().GetInt("Privacy") != 0) return;
    if (auto* holder = AdmobInterstitial.get())
        holder->TypeGame(0);
    else
        AdmobManagerInterstitial::typeGame(rt()) = 0;
    // As with the drive button, the car is selected and the challenge cleared before the scene
    // loads.
    if (auto* car = bikeSelectScript.get()) car->selectCar();
    if (auto* scene = sceneScript.get()) {
        scene->noSelectChallenge();
        scene->LevelLoader(1);
    }
}

}  // namespace brontavel
