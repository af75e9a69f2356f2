#pragma once
// Graphics quality and frame rate: the render scale per quality level, the first-run frame
// rate probe and the driving scene's privacy panel; the menu's two quality scripts; shadow
// distance and the lowest quality at start.
#include "engine/car_controller.h"
#include "engine/render.h"
#include "engine/render_scale.h"
#include "engine/runtime.h"

namespace brontavel {

class AdmobManagerBanner;

namespace quality {

inline constexpr int kTargetFrameRate = 30;
inline constexpr int kPrivacyFrameRate = 60;

// Render scales of levels 0, 1 and 2.
inline constexpr float kDrivingScales[3] = {0.5f, 0.65f, 0.8f};
inline constexpr float kMenuScales[3] = {0.6f, 0.75f, 0.9f};
inline constexpr float kDrivingFarClip[3] = {200, 250, 300};
inline constexpr float kMinPixelsPerInch = 200;

// The scale raised to 200 / dpi when scale × dpi is below 200. An unknown dpi (0 or less)
// leaves the scale as it is.
float RaisedScale(float scale, float dpi);
// Level chosen from a mean frame rate: below 30 → 0, above 44 → 2, else 1.
int LevelForFrameRate(int mean);
// Screen diagonal in inches; an unknown dpi gives an infinite diagonal (NaN with no pixels).
float DiagonalInches(int width, int height, float dpi);
// Long side / short side in whole numbers is at most 1 (a side of 0 gives the quotient 0).
bool SidesFitTablet(int width, int height);
// SidesFitTablet and a diagonal above 6.5 inches.
bool IsTablet(int width, int height, float dpi);
bool IsTablet(engine::Runtime& rt);

}  // namespace quality

class QualityLevelCity : public engine::Component {
  public:
    engine::Ref<engine::RenderScale> script;
    engine::Ref<engine::Camera> cam;
    engine::Ref<engine::CarCameraSettings> carCamera;
    int qualitySettings = 0;
    int firtsCheck = 0;
    float lowRes = 0, medRes = 0, highRes = 0;
    float tabletMode = 0;
    float timerONOFF = 0.1f;
    float timer = 0;
    int suma = 0;
    int num = 0;
    int FPS = 0;
    int media = 0;
    int terminar = 0;
    engine::Ref<engine::GameObject> PanelPoliticas;
    int Privacy = 0;
    engine::Ref<AdmobManagerBanner> bannerS;

    void Start() override;
    void Update() override;

    void OpenPrivacy();
    void aceptPrivacy();
    void FirtsQuality();
    void automaticSettings();
    void ObtenerResoluciones();
    static float DeviceDiagonalSizeInInches(engine::Runtime& rt);

  private:
    void ApplyScale(float scale);
};

class SetQualityAnimCamera;

class SetQualityLevel : public engine::Component {
  public:
    engine::Ref<engine::RenderScale> script;
    engine::Ref<engine::Camera> cam;
    engine::Ref<SetQualityAnimCamera> animScript;
    engine::Ref<engine::GameObject> panelLoading;
    float timerONOFF = 0.1f;
    int qualitySettings = 0;
    int firtsCheck = 0;
    float lowRes = 0, medRes = 0, highRes = 0;
    int media = 0;  // scene-set; read by automaticSettings only

    void Start() override;
    void Update() override;

    void loadQuality();
    void ObtenerResoluciones();
    void automaticSettings();
    static float DeviceDiagonalSizeInInches(engine::Runtime& rt);
};

class SetQualityAnimCamera : public engine::Component {
  public:
    engine::Ref<engine::RenderScale> script;
    engine::Ref<engine::Camera> cam;
    int qualitySettings = 0;
    float lowRes = 0, medRes = 0, highRes = 0;

    void Start() override;

    void loadQuality();
    void ObtenerResoluciones();
    // Also writes "Getting device inches: " and the diagonal to the debug log.
    static float DeviceDiagonalSizeInInches(engine::Runtime& rt);
};

class ShadowDistance : public engine::Component {
  public:
    float shadowDistance = 2000;
    void Awake() override;
};

// Steps the engine's quality level down from 2 to 0 (level-of-detail limit 0 to 2).
class Lowest_Quality_At_Start : public engine::Component {
  public:
    void OnEnable() override;
};

}  // namespace brontavel
