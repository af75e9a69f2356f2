/*
 * Chooses render scales, camera far clip and target frame rate for the driving scene and the menu.
 * The stored qualitySettings level links the two: their scripts read it when they load, and
 * FirtsQuality or the menu's automaticSettings writes it together with firtsCheck, which marks the
 * first-run choice as made. Scales are raised for screens with few pixels per inch, so
 * ObtenerResoluciones has to run before a scale is applied. Tablets, told by screen shape and
 * diagonal, get a different field of view.
 */
#include "shell/quality.h"

#include <algorithm>
#include <cmath>

#include "engine/device.h"
#include "engine/graphics.h"
#include "engine/numbers.h"
#include "engine/settings.h"
#include "shell/ads.h"

namespace brontavel {

namespace quality {

// At 320 dpi a scale of 0.5 gives 160 pixels per inch, below 200, and becomes 200 / 320 = 0.625;
// at 400 dpi it gives exactly 200 and stays 0.5.
float RaisedScale(float scale, float dpi) {
    // The negated test also catches a NaN dpi, which a plain `dpi <= 0` would let through.
    if (!(dpi > 0)) return scale;
    return scale * dpi < kMinPixelsPerInch ? kMinPixelsPerInch / dpi : scale;
}

// Both limits belong to the middle level: 30 and 44 give 1, while 29 gives 0 and 45 gives 2.
int LevelForFrameRate(int mean) {
    if (mean < 30) return 0;
    if (mean > 44) return 2;
    return 1;
}

// Pythagoras on the sides in inches: 2048 x 1536 at 264 dpi is about 7.76 by 5.82, a diagonal of
// 9.7.
float DiagonalInches(int width, int height, float dpi) {
    auto inches = [dpi](int pixels) {
        float p = static_cast<float>(pixels);
        if (dpi != 0.0f) return p / dpi;
        // Infinity passes the test for more than 6.5 inches and NaN fails it, so at dpi 0 a screen
        // with pixels is judged by its shape alone.
        return p == 0.0f ? std::nanf("") : HUGE_VALF;
    };
    float w = inches(width), h = inches(height);
    return std::sqrt(w * w + h * h);
}

bool SidesFitTablet(int width, int height) {
    int longSide = std::max(width, height), shortSide = std::min(width, height);
    // The division drops the fraction, so a long side below twice the short one fits: 1920 x 1080
    // gives 1 and passes, 2340 x 1080 gives 2 and doesn't.
    int quotient = shortSide == 0 ? 0 : longSide / shortSide;
    return quotient <= 1;
}

bool IsTablet(int width, int height, float dpi) {
    return SidesFitTablet(width, height) && DiagonalInches(width, height, dpi) > 6.5f;
}

bool IsTablet(engine::Runtime& rt) {
    const auto& d = rt.Get<engine::Device>();
    return IsTablet(d.screenWidth, d.screenHeight, d.dpi);
}

}  // namespace quality

namespace {

float DeviceDiagonal(engine::Runtime& rt) {
    const auto& d = rt.Get<engine::Device>();
    return quality::DiagonalInches(d.screenWidth, d.screenHeight, d.dpi);
}

float Dpi(engine::Runtime& rt) {
    return rt.Get<engine::Device>().dpi;
}

void SetTarget(engine::Runtime& rt, int fps) {
    rt.Get<engine::Device>().targetFrameRate = fps;
}

void ApplyTo(const engine::Ref<engine::RenderScale>& script, float scale) {
    if (auto* s = script.get()) {
        s->dynamicScale = scale;
        s->staticScale = scale;
        s->antialiasing = 2;
    }
}

// The menu's choice: 0 low, 1 medium, anything else high.
float MenuScale(int level, float low, float med, float high) {
    return level == 0 ? low : (level == 1 ? med : high);
}

}  // namespace

// ---- driving scene

void QualityLevelCity::Start() {
    SetTarget(rt(), quality::kTargetFrameRate);
    // The scales must be worked out before automaticSettings picks one of them.
    ObtenerResoluciones();
    automaticSettings();
    if (quality::IsTablet(rt())) {
        if (auto* c = carCamera.get()) c->minimumThirdPersonFov += 7.5f;
        // A value of 0.1 starts the tabletMode clock in Update; 0 means it is stopped.
        tabletMode = 0.1f;
    }
    Privacy = rt().store().GetInt("Privacy");
    if (Privacy == 0) {
        if (auto* panel = PanelPoliticas.get()) panel->SetActive(true);
        // This replaces the 30 set above, so it has to come after automaticSettings. The rate
        // returns to 30 in Update when firtsCheck is 1, otherwise in FirtsQuality.
        SetTarget(rt(), quality::kPrivacyFrameRate);
    }
    firtsCheck = rt().store().GetInt("firtsCheck");
    engine::GameObject* holder = rt().Find("AdmobBanner");
    bannerS = holder ? holder->GetComponent<AdmobManagerBanner>() : nullptr;
}

void QualityLevelCity::Update() {
    const float dt = rt().time().deltaTime;
    if (tabletMode >= 0.1f) {
        tabletMode += dt;
        // About 0.15 seconds after Start the camera object is switched off and on once, and the
        // clock stops.
        if (tabletMode > 0.25f) {
            if (auto* c = cam.get()) {
                c->gameObject().SetActive(false);
                c->gameObject().SetActive(true);
            }
            tabletMode = 0;
        }
    }
    // This clock runs from the first frame because its field begins at 0.1. The scale script goes
    // off once it passes 1 and comes back once it passes 2, about 1.9 seconds in, before the probe
    // below takes its first sample.
    if (timerONOFF >= 0.1f) {
        timerONOFF += dt;
        if (timerONOFF > 1)
            if (auto* s = script.get()) s->SetEnabled(false);
        if (timerONOFF > 2) {
            if (auto* s = script.get()) s->SetEnabled(true);
            timerONOFF = 0;
            // On a first run the rate is left alone, since the probe is still to sample and
            // FirtsQuality sets it afterwards.
            if (firtsCheck == 1) SetTarget(rt(), quality::kTargetFrameRate);
        }
    }
    if (firtsCheck != 0 || terminar != 0) return;
    timer += dt;
    if (timer >= 2 && timer <= 5) {
        auto* s = script.get();
        FPS = s ? s->measuredFrameRate() : 0;
        suma += FPS;
        ++num;
    }
    if (timer >= 5 && timer <= 7) {
        // Whole-number mean: a sum of 5000 over 120 samples gives 41, which is level 1. With no
        // samples, as when one long frame jumps from below 2 to past 5 seconds, it is 0 and the
        // level is 0.
        media = num == 0 ? 0 : suma / num;
        // This flag is what stops the probe in this scene: firtsCheck keeps the value read in
        // Start, even after FirtsQuality stores 1.
        terminar = 1;
        FirtsQuality();
    }
}

void QualityLevelCity::ObtenerResoluciones() {
    const float dpi = Dpi(rt());
    lowRes = quality::RaisedScale(quality::kDrivingScales[0], dpi);
    medRes = quality::RaisedScale(quality::kDrivingScales[1], dpi);
    highRes = quality::RaisedScale(quality::kDrivingScales[2], dpi);
}

void QualityLevelCity::ApplyScale(float scale) {
    ApplyTo(script, scale);
}

void QualityLevelCity::automaticSettings() {
    qualitySettings = rt().store().GetInt("qualitySettings");
    const float scales[3] = {lowRes, medRes, highRes};
    // The check keeps the array index in range; any other stored level leaves scale and far clip
    // as they were.
    if (qualitySettings >= 0 && qualitySettings <= 2) {
        ApplyScale(scales[qualitySettings]);
        if (auto* c = cam.get()) c->farClip = quality::kDrivingFarClip[qualitySettings];
    }
    SetTarget(rt(), quality::kTargetFrameRate);
}

void QualityLevelCity::FirtsQuality() {
    const int level = quality::LevelForFrameRate(media);
    qualitySettings = level;
    rt().store().SetInt("qualitySettings", level);
    rt().Get<engine::Graphics>().SetQualityLevel(level, true);
    const float scales[3] = {lowRes, medRes, highRes};
    // LevelForFrameRate returns only 0, 1 or 2, so the index needs no check. The far clip keeps
    // its value until automaticSettings next runs.
    ApplyScale(scales[level]);
    rt().store().SetInt("firtsCheck", 1);
    SetTarget(rt(), quality::kTargetFrameRate);
}

void QualityLevelCity::OpenPrivacy() {
    rt().Get<engine::Device>().OpenURL(rt().Get<engine::Settings>().Get("privacy_policy_url"));
}

void QualityLevelCity::aceptPrivacy() {
    rt().store().SetInt("Privacy", 1);
    // bannerS is looked up in Start and stays empty when the scene has no AdmobBanner object;
    // consent is stored either way.
    if (auto* banner = bannerS.get()) banner->IniciarTodo();
    if (auto* panel = PanelPoliticas.get()) panel->SetActive(false);
}

float QualityLevelCity::DeviceDiagonalSizeInInches(engine::Runtime& rt) {
    return DeviceDiagonal(rt);
}

// ---- menu scene

void SetQualityLevel::Start() {
    if (auto* s = script.get()) s->SetEnabled(true);
    qualitySettings = rt().store().GetInt("qualitySettings");
    firtsCheck = rt().store().GetInt("firtsCheck");
    ObtenerResoluciones();
    // Until the first choice is stored, the loading panel stays up and no scale is applied;
    // automaticSettings then does both jobs.
    if (firtsCheck == 1) {
        loadQuality();
        SetTarget(rt(), quality::kTargetFrameRate);
        if (auto* panel = panelLoading.get()) rt().Destroy(panel);
    }
    if (quality::IsTablet(rt()))
        if (auto* c = cam.get()) c->fieldOfView = 40;
}

void SetQualityLevel::Update() {
    // The clock starts at 0.1 and ends at 0, so this test lets the off-and-on cycle of the scale
    // script run once.
    if (timerONOFF < 0.1f) return;
    timerONOFF += rt().time().deltaTime;
    if (timerONOFF > 1)
        if (auto* s = script.get()) s->SetEnabled(false);
    if (timerONOFF > 2) {
        if (auto* s = script.get()) s->SetEnabled(true);
        timerONOFF = 0;
        SetTarget(rt(), quality::kTargetFrameRate);
    }
}

void SetQualityLevel::loadQuality() {
    qualitySettings = rt().store().GetInt("qualitySettings");
    ApplyTo(script, MenuScale(qualitySettings, lowRes, medRes, highRes));
    // The animation camera has its own script and scales, so it reloads the level just read here
    // from the store.
    if (auto* anim = animScript.get()) anim->loadQuality();
}

void SetQualityLevel::ObtenerResoluciones() {
    const float dpi = Dpi(rt());
    lowRes = quality::RaisedScale(quality::kMenuScales[0], dpi);
    medRes = quality::RaisedScale(quality::kMenuScales[1], dpi);
    highRes = quality::RaisedScale(quality::kMenuScales[2], dpi);
}

void SetQualityLevel::automaticSettings() {
    const int level = quality::LevelForFrameRate(media);
    qualitySettings = level;
    rt().store().SetInt("qualitySettings", level);
    rt().Get<engine::Graphics>().SetQualityLevel(level, true);
    ApplyTo(script, MenuScale(level, lowRes, medRes, highRes));
    firtsCheck = 1;
    rt().store().SetInt("firtsCheck", 1);
    SetTarget(rt(), quality::kTargetFrameRate);
    if (auto* panel = panelLoading.get()) rt().Destroy(panel);
}

float SetQualityLevel::DeviceDiagonalSizeInInches(engine::Runtime& rt) {
    return DeviceDiagonal(rt);
}

void SetQualityAnimCamera::Start() {
    const auto& d = rt().Get<engine::Device>();
    // Measured outside the condition, so the diagonal is logged whatever the screen's shape.
    const float diagonal = DeviceDiagonalSizeInInches(rt());
    if (quality::SidesFitTablet(d.screenWidth, d.screenHeight) && diagonal > 6.5f)
        if (auto* c = cam.get()) c->fieldOfView = 40;
    SetTarget(rt(), quality::kTargetFrameRate);
}

void SetQualityAnimCamera::loadQuality() {
    qualitySettings = rt().store().GetInt("qualitySettings");
    // Start doesn't work out the scales, so they are computed here before MenuScale reads them.
    ObtenerResoluciones();
    ApplyTo(script, MenuScale(qualitySettings, lowRes, medRes, highRes));
    SetTarget(rt(), quality::kTargetFrameRate);
}

void SetQualityAnimCamera::ObtenerResoluciones() {
    const float dpi = Dpi(rt());
    lowRes = quality::RaisedScale(quality::kMenuScales[0], dpi);
    medRes = quality::RaisedScale(quality::kMenuScales[1], dpi);
    highRes = quality::RaisedScale(quality::kMenuScales[2], dpi);
    // Logs the low scale only when it was raised, which happens for a known dpi below about 333
    // (200 / 0.6).
    if (lowRes != quality::kMenuScales[0]) rt().log().Write(engine::FloatToString(lowRes));
    SetTarget(rt(), quality::kTargetFrameRate);
}

float SetQualityAnimCamera::DeviceDiagonalSizeInInches(engine::Runtime& rt) {
    float diagonal = DeviceDiagonal(rt);
    rt.log().Write("Getting device inches: " + engine::FloatToString(diagonal));
    return diagonal;
}

// ---- engine-wide values

void ShadowDistance::Awake() {
    rt().Get<engine::Graphics>().shadowDistance = shadowDistance;
}

void Lowest_Quality_At_Start::OnEnable() {
    auto& g = rt().Get<engine::Graphics>();
    // Ends at level 0 with a level-of-detail limit of 2, and runs again whenever the component is
    // enabled.
    for (int level = 2; level >= 0; --level) {
        g.SetQualityLevel(level, true);
        g.maximumLODLevel = 2 - level;
    }
}

}  // namespace brontavel
