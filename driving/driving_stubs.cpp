/*
 * Loads the play clocks and challenge flags from the store, hides the open world's objects once
 * during a challenge, and writes the clocks back on pause, on quit or on request. Nothing here
 * advances the clocks, so a save returns the loaded values unless other code changes the fields.
 */
#include "driving/driving_stubs.h"

#include "engine/animator.h"
#include "engine/scene_util.h"

namespace brontavel {

void GhostPlayer::Start() {
    auto& store = rt().store();
    distance = store.GetFloat("distance");
    tiempoJugando = store.GetFloat("tiempoJugando");
    timerPlaying = store.GetFloat("timerPlaying");
    // A stored 479 s keeps this clock on; 480 s turns it off, and SaveDistance then leaves its
    // stored value alone.
    timerCommentOn = timerPlaying < 480.0f;
    RaceInt = store.GetInt("RaceInt");
    RadarInt = store.GetInt("RadarInt");
    ParkourInt = store.GetInt("ParkourInt");
    if (!PuntosPruebas) PuntosPruebas = rt().Find("PuntosPruebas");
    if (!Radares) Radares = rt().Find("Radares");
    if (!ZoneIndicator) ZoneIndicator = rt().Find("ZoneIndicator");
}

void GhostPlayer::Update() {
    // The search repeats each frame until both traffic objects are found, since hiding must wait
    // for them.
    if (!trafficManager_) trafficManager_ = rt().Find("TrafficManager");
    if (!trafficHolder_) trafficHolder_ = rt().Find("TrafficHolder");
    if (trafficManager_ && trafficHolder_ && !oneTimeCheck &&
        (RaceInt > 0 || RadarInt > 0 || ParkourInt > 0)) {
        for (auto* o : {&trafficManager_, &trafficHolder_, &Radares, &PuntosPruebas, &ZoneIndicator})
            engine::Show(*o, false);
        Jugando = true;
        oneTimeCheck = true;
    }
}

// oneTimeCheck stays set, so Update doesn't hide the objects again.
void GhostPlayer::activeCityProps() {
    for (auto* o : {&trafficManager_, &trafficHolder_, &Radares, &PuntosPruebas, &ZoneIndicator})
        engine::Show(*o, true);
}

void GhostPlayer::EnseñarPanel() {
    Jugando = false;
}

void GhostPlayer::SaveDistance() {
    auto& store = rt().store();
    store.SetFloat("distance", distance);
    store.SetFloat("tiempoJugando", tiempoJugando);
    if (timerCommentOn) store.SetFloat("timerPlaying", timerPlaying);
}

void GhostPlayer::OnApplicationPause(bool paused) {
    if (paused) SaveDistance();
}

void GhostPlayer::OnApplicationQuit() {
    SaveDistance();
}

}  // namespace brontavel
