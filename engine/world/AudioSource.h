#pragma once
// A sound player as data. The game sets what should play; the front-end reads the state, plays
// it and drains the one-shot queue each frame. Clips are names of sounds in content/sounds.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Component.h"

namespace engine {

template <class T>
class TypeBuilder;

struct OneShot {
    std::string clip;
    float volume = 1;  // the source's volume times the shot's scale
    float pitch = 1;
};

class AudioSource final : public Component {
public:
    static constexpr int kMaxQueuedOneShots = 32;

    // Every enabled source, in enable order.
    static const std::vector<AudioSource*>& live();

    const std::string& clip() const { return m_clip; }
    void SetClip(std::string clip) { m_clip = std::move(clip); }
    float volume() const { return m_volume; }
    // Clamped to [0, 1]; non-finite values are refused with a log line.
    void SetVolume(float volume);
    float pitch() const { return m_pitch; }
    // Clamped to [-3, 3]; non-finite values are refused with a log line.
    void SetPitch(float pitch);
    bool loop() const { return m_loop; }
    void SetLoop(bool loop) { m_loop = loop; }
    bool playOnAwake() const { return m_playOnAwake; }
    void SetPlayOnAwake(bool play) { m_playOnAwake = play; }

    // Starts the clip from the beginning (again, if it was playing). A disabled source or one
    // without a clip logs a warning and stays silent.
    void Play();
    void Stop();
    bool isPlaying() const { return m_playing; }
    // Changes with every Play, so the front-end can tell a restart from the same playback.
    uint32_t playId() const { return m_playId; }
    // Front-end: playback playId of a clip that does not loop reached its end. Ignored when a
    // newer Play has happened since.
    void NotifyFinished(uint32_t playId);

    // Queues a clip to play once over whatever else plays; scale multiplies the source's volume.
    void PlayOneShot(const std::string& clip, float volumeScale = 1.0f);
    const std::vector<OneShot>& pendingOneShots() const { return m_oneShots; }
    // Front-end: after playing the queued shots.
    void ClearOneShots();

    static void Reflect(TypeBuilder<AudioSource>& t);

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    std::string m_clip;
    float m_volume = 1.0f;
    float m_pitch = 1.0f;
    bool m_loop = false;
    bool m_playOnAwake = true;

    bool m_playing = false;
    uint32_t m_playId = 0;
    bool m_warnedFullQueue = false;
    std::vector<OneShot> m_oneShots;
};

}  // namespace engine
