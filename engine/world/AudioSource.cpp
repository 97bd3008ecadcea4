/*
 * Records what a source should be playing, for a front-end that does the sounding. Enabled sources
 * register in a shared list, which the front-end walks through live(). The main clip is described
 * by m_playing and m_playId, while one-shots wait in a bounded queue until ClearOneShots. Finished
 * playback is reported back through NotifyFinished.
 */
#include "engine/world/AudioSource.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "engine/core/LiveList.h"
#include "engine/platform/Log.h"
#include "engine/scene/TypeRegistry.h"

namespace engine {
namespace {

LiveList<AudioSource>& Sources() {
    // A function-local static is built on first use, so the list exists before any source
    // registers.
    static LiveList<AudioSource> list;
    return list;
}

}  // namespace

void AudioSource::Reflect(TypeBuilder<AudioSource>& t) {
    t.Field("m_clip", &AudioSource::m_clip)
        .Field("m_volume", &AudioSource::m_volume)
        .Field("m_pitch", &AudioSource::m_pitch)
        .Field("m_loop", &AudioSource::m_loop)
        .Field("m_playOnAwake", &AudioSource::m_playOnAwake);
}

const std::vector<AudioSource*>& AudioSource::live() {
    return Sources().items();
}

void AudioSource::Awake() {
    // Data from scenes arrives unchecked; the setters clamp and log.
    const float volume = m_volume, pitch = m_pitch;
    // Reset before the setters run: they keep the current value when they refuse one, so a NaN
    // from data ends as 1 instead of staying.
    m_volume = 1.0f;
    m_pitch = 1.0f;
    SetVolume(volume);
    SetPitch(pitch);
    // Room for the whole capped queue, so adding shots does not reallocate the vector.
    m_oneShots.reserve(kMaxQueuedOneShots);
}

void AudioSource::OnEnable() {
    Sources().Add(this);
    // Runs on every enable, not just the first, so a source switched off and on starts its clip
    // again.
    if (m_playOnAwake && !m_clip.empty()) Play();
}

void AudioSource::OnDisable() {
    Sources().Remove(this);
    // The front-end no longer sees a disabled source, so nothing of it may keep sounding.
    m_playing = false;
    m_oneShots.clear();
}

void AudioSource::SetVolume(float volume) {
    if (!std::isfinite(volume)) {
        Log::Error(fmt::format("[AudioSource] '{}': volume {} refused", gameObject().name(), volume));
        return;
    }
    m_volume = std::clamp(volume, 0.0f, 1.0f);
}

void AudioSource::SetPitch(float pitch) {
    if (!std::isfinite(pitch)) {
        Log::Error(fmt::format("[AudioSource] '{}': pitch {} refused", gameObject().name(), pitch));
        return;
    }
    m_pitch = std::clamp(pitch, -3.0f, 3.0f);
}

void AudioSource::Play() {
    if (!isActiveAndEnabled()) {
        Log::Warning(
            fmt::format("[AudioSource] '{}': can't play a disabled audio source", gameObject().name()));
        return;
    }
    if (m_clip.empty()) {
        Log::Warning(fmt::format("[AudioSource] '{}': no clip to play", gameObject().name()));
        return;
    }
    m_playing = true;
    // A new id marks a restart even when m_playing was already true.
    ++m_playId;
}

void AudioSource::Stop() {
    m_playing = false;
}

void AudioSource::NotifyFinished(uint32_t playId) {
    // A late report must not stop a newer playback: after two Plays the id is 2, so
    // NotifyFinished(1) is ignored. A looping clip goes on until Stop or disabling.
    if (playId == m_playId && !m_loop) m_playing = false;
}

void AudioSource::PlayOneShot(const std::string& clip, float volumeScale) {
    if (!isActiveAndEnabled()) {
        Log::Warning(
            fmt::format("[AudioSource] '{}': can't play a disabled audio source", gameObject().name()));
        return;
    }
    if (clip.empty()) {
        Log::Warning(fmt::format("[AudioSource] '{}': PlayOneShot without a clip", gameObject().name()));
        return;
    }
    if (!std::isfinite(volumeScale) || volumeScale < 0) {
        Log::Error(
            fmt::format("[AudioSource] '{}': one-shot volume {} refused", gameObject().name(), volumeScale));
        return;
    }
    // Checked before adding, so the queue holds at most 32 shots, and the newest is the one
    // dropped.
    if (m_oneShots.size() >= static_cast<size_t>(kMaxQueuedOneShots)) {
        // Nobody drains the queue (no front-end, or a stalled one): drop rather than grow.
        if (!m_warnedFullQueue)
            Log::Warning(fmt::format("[AudioSource] '{}': one-shot queue full; dropping '{}'",
                                     gameObject().name(), clip));
        m_warnedFullQueue = true;
        return;
    }
    // Volume and pitch are captured now, so later setter calls do not alter a queued shot. At
    // volume 0.5 a scale of 1.5 gives 0.75, and a scale of 3 gives 1.5, capped to 1.
    m_oneShots.push_back({clip, std::min(1.0f, m_volume * volumeScale), m_pitch});
}

void AudioSource::ClearOneShots() {
    m_oneShots.clear();
    // Lets the next overflow log again; until then a full queue warns once, not for each dropped
    // shot.
    m_warnedFullQueue = false;
}

}  // namespace engine
