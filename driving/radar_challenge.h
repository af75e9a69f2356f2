#pragma once
// The radar-gate run: the gate measures the car's speed at each pass, the average of the
// measured speeds (in the player's units) is eased onto the speed panel and a slider, and
// the run is won when the average reaches the class target.
#include <string>

#include "driving/solo_course.h"

namespace brontavel {

class RadarChallenge : public SoloCourse {
  public:
    static constexpr float kMilesPerKm = 0.621371f;

    // Set in the template.
    engine::Ref<engine::GameObject> RadarChallengeObj;  // the template's root
    bool Laps = true;                                   // the lap texts are shown
    float velocidaObjetivo = 100;  // km/h before the class extra; then in display units

    int intUnits = 0;
    float multiplicator = kMilesPerKm;
    std::string typeVelocity;
    float sumaSpeed = 0;   // km/h
    float mediaSpeed = 0;  // display units, a whole number
    float oldSpeed = 0;
    float valueSlider = 0, oldSlider = 0;
    float timerDisable = 0;
    int RadarInt = 0;

    engine::Ref<engine::Text> TextSpeed, TextMySpeed, TextActualSpeed, TextFinalSpeed;
    engine::Ref<engine::GameObject> PanelRadar, PanelActualSpeed, HandleSlideArea, TextPosition;
    engine::Ref<engine::Slider> SliderRadar;

    // The target as shown: km/h times the unit factor, halves to the even neighbour.
    static int ShownTarget(float kmh, float multiplicator);
    // The average of the gate speeds (km/h summed) in display units, halves to even.
    static float Average(float sumKmh, float multiplicator, int gates);

    int number() const override { return RadarInt; }
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnTriggerEnter(engine::Collider& other) override;

  protected:
    ChallengeKind kind() const override { return ChallengeKind::Radar; }
    bool Won() const override { return mediaSpeed >= velocidaObjetivo; }
    void Hold(bool held) override;
    void FinishFrame() override;
};

}  // namespace brontavel
