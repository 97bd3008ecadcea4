#pragma once
// Plays what the audio sources ask for through SDL2_mixer: a source's clip when its playId
// changes (looping when it loops), its volume every frame, and its one-shots. Clips are WAVs in
// content/sounds named after the clip. Without an audio device everything is silent after one log
// line, and sources behave as in the headless runner (nothing reports a clip's end).
#include <cstdint>
#include <string>
#include <unordered_map>
#include <unordered_set>

typedef struct Mix_Chunk Mix_Chunk;

namespace App {

class AudioPlayer {
public:
    static constexpr int kChannels = 32;

    explicit AudioPlayer(std::string soundsFolder);
    ~AudioPlayer();
    AudioPlayer(const AudioPlayer&) = delete;
    AudioPlayer& operator=(const AudioPlayer&) = delete;

    // Opens the device; false (one log line) means silence from now on.
    bool Open();
    bool isOpen() const { return m_open; }
    // Brings playback in line with the sources; call once a frame after the engine's frame.
    void Update();
    // Holds or resumes every channel (application pause).
    void SetPaused(bool paused);
    void StopAll();
    // The clip of that name, loaded on first use; null when it cannot be (logged once).
    Mix_Chunk* Clip(const std::string& name);

private:
    struct Playing {
        int channel = -1;
        uint32_t playId = 0;
        bool seen = false;      // its source was found this frame
        bool finished = false;  // its channel ended since the last update
    };

    std::string m_folder;
    bool m_open = false;
    bool m_initedAudio = false;
    std::unordered_map<std::string, Mix_Chunk*> m_clips;
    std::unordered_set<std::string> m_missing;
    std::unordered_map<int, Playing> m_playing;  // by the source's instance id
};

}  // namespace App
