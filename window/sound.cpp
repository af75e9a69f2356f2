/*
 * Mixes the run's sounds into one mono float stream for SDL. Update gathers the playing loops and
 * the new one-time plays from the engine and merges them into loops_ and shots_, which Mix reads
 * when SDL's audio thread calls Callback. Those two containers are shared between the threads, so
 * mutex_ guards them; the clip cache is used from Update alone. Without a device, Update still
 * moves its cursor on but hands no voices over.
 */
#include "window/sound.h"

#include <SDL.h>
#include <algorithm>
#include <cmath>

#include "engine/audio.h"
#include "engine/car.h"
#include "window/assets.h"

namespace window {

Sound::Sound(engine::Runtime& rt) : rt_(rt) {
    // Plays made before this object existed are skipped.
    cursor_ = rt.Get<engine::Audio>().playCount();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return;
    SDL_AudioSpec want{}, have{};
    want.freq = kRate;
    want.format = AUDIO_F32SYS;
    want.channels = 1;
    want.samples = 1024;
    want.callback = &Sound::Callback;
    want.userdata = this;
    // The final 0 allows no changes to the format, so SDL converts if needed and Mix can rely on
    // mono floats at kRate. A buffer of 1024 samples lasts about 23 ms.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    // SDL opens a device paused; this starts the callbacks.
    if (device_ != 0) SDL_PauseAudioDevice(device_, 0);
}

Sound::~Sound() {
    // Closing stops the callback before the voices and the mutex it uses are destroyed.
    if (device_ != 0) SDL_CloseAudioDevice(device_);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void Sound::Callback(void* self, unsigned char* stream, int bytes) {
    static_cast<Sound*>(self)->Mix(reinterpret_cast<float*>(stream), bytes / static_cast<int>(sizeof(float)));
}

void Sound::Mix(float* out, int frames) {
    // SDL's buffer may hold old data, and the voices below add to it.
    std::fill(out, out + frames, 0.0f);
    std::lock_guard lock(mutex_);
    // Adds one voice to the buffer and returns false once it has run out or has no samples. Pitch
    // is the step through the samples, so 2 plays twice as fast.
    auto play = [&](Voice& v) {
        const auto& s = *v.samples;
        if (s.empty()) return false;
        for (int i = 0; i < frames; ++i) {
            if (v.position >= static_cast<double>(s.size())) {
                if (!v.loop) return false;
                // Keeps the overshoot, so the loop has no jump in timing: position 100.5 in a clip
                // of 100 samples becomes 0.5.
                v.position = std::fmod(v.position, static_cast<double>(s.size()));
            }
            out[i] += s[static_cast<size_t>(v.position)] * v.volume;
            v.position += v.pitch;
        }
        return true;
    };
    // Finished shots go here; loops stay until Update drops them.
    std::erase_if(shots_, [&](Voice& v) { return !play(v); });
    for (auto& [key, v] : loops_) play(v);
    for (int i = 0; i < frames; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

std::shared_ptr<const std::vector<float>> Sound::Samples(const std::string& clip) {
    if (auto it = clips_.find(clip); it != clips_.end()) return it->second;
    auto& assets = rt_.Get<FrontEndAssets>();
    std::optional<SoundClip> made = assets.clip ? assets.clip(clip) : std::nullopt;
    std::vector<float> s;
    if (made) {
        s = std::move(made->samples);
    } else {  // a short tick
        // 882 samples, 20 ms, of a sine near 1263 Hz that fades linearly to silence.
        for (int i = 0; i < kRate / 50; ++i)
            s.push_back(0.3f * std::sin(static_cast<float>(i) * 0.18f) * (1 - static_cast<float>(i) / (kRate / 50.0f)));
    }
    auto ref = std::make_shared<const std::vector<float>>(std::move(s));
    // The cache also makes equal clip names share one pointer, which Update compares to notice a
    // changed clip.
    clips_[clip] = ref;
    return ref;
}

void Sound::Update() {
    auto& audio = rt_.Get<engine::Audio>();
    const float listener = audio.listenerVolume();
    std::vector<Voice> fresh;
    std::map<std::string, Voice> loops;
    std::vector<std::string> looping;  // "object/clip" of the looping sources
    // Looping sources of the scenes; an engine's pitch follows its car's engine speed.
    rt_.ForEachObject([&](engine::GameObject& o) {
        if (!o.activeInHierarchy()) return;
        for (engine::AudioSource* src : o.GetComponents<engine::AudioSource>()) {
            if (!src->isActiveAndEnabled() || !src->looping() || !src->clip) continue;
            Voice v;
            v.loop = true;
            v.volume = src->mute ? 0 : src->volume() * listener;
            for (engine::Transform* t = &o.transform(); t; t = t->parent())
                if (auto* car = t->gameObject().GetComponent<engine::CarController>()) {
                    // The nearest car at or above the source sets the pitch, from 0.5 to 2: 3000
                    // of 6000 rpm gives 1.25.
                    v.pitch = 0.5f + 1.5f * std::clamp(car->rpm() / std::max(1.0f, car->maxEngineRpm()), 0.0f, 1.0f);
                    break;
                }
            v.samples = Samples(src->clip->name);
            looping.push_back(o.name() + "/" + src->clip->name);
            // The component's address identifies the same source from frame to frame, and the
            // prefix keeps it apart from the game's keys.
            loops["source:" + std::to_string(reinterpret_cast<std::uintptr_t>(src))] = v;
        }
    });
    auto& assets = rt_.Get<FrontEndAssets>();
    if (assets.loops)
        for (const LoopVoice& l : assets.loops(rt_)) {
            Voice v;
            v.loop = true;
            v.volume = l.volume * listener;
            v.pitch = std::clamp(l.pitch, 0.1f, 4.0f);
            v.samples = Samples(l.clip);
            loops["game:" + l.key] = v;
        }
    for (const auto& p : audio.PlayedSince(cursor_)) {
        // a looping Play is heard as its loop above
        if (!p.oneShot && std::find(looping.begin(), looping.end(), p.object + "/" + p.clip) != looping.end())
            continue;
        Voice v;
        v.samples = Samples(p.clip);
        v.volume = p.volume;
        fresh.push_back(v);
    }
    cursor_ = audio.playCount();
    if (device_ == 0) return;
    // Locked this late so that building samples doesn't hold up the audio thread.
    std::lock_guard lock(mutex_);
    for (Voice& v : fresh)
        if (shots_.size() < 32) shots_.push_back(std::move(v));
    for (auto it = loops_.begin(); it != loops_.end();)
        it = loops.count(it->first) ? std::next(it) : loops_.erase(it);
    for (auto& [key, v] : loops) {
        auto it = loops_.find(key);
        if (it == loops_.end()) {
            loops_.emplace(key, v);
        } else {
            // A continuing loop keeps its position and so plays on smoothly; a different clip
            // replaces the voice and starts from the beginning.
            it->second.volume = v.volume;
            it->second.pitch = v.pitch;
            if (it->second.samples != v.samples) it->second = v;
        }
    }
}

size_t Sound::voices() {
    std::lock_guard lock(mutex_);
    return shots_.size() + loops_.size();
}

}  // namespace window
