#pragma once
// Plays what the audio sources ask for through the page's Web Audio, as the desktop's AudioPlayer
// does through SDL_mixer: a source's clip when its playId changes (looping when it loops), its
// volume every frame, its one-shots, and the end of a clip reported back. Browsers allow no sound
// before the first tap or key, so the audio context starts then; until it runs, sources behave as
// in the headless runner. Clips are the WAVs of content/sounds packaged with the build, decoded on
// first use.
#include <cstdint>
#include <string>
#include <unordered_map>
#include <unordered_set>

namespace App {

class BrowserAudio {
public:
    explicit BrowserAudio(std::string soundsFolder);

    // Listens for the first tap or key, which starts the page's audio.
    void Attach();
    // Brings playback in line with the sources; call once a frame after the engine's frame.
    void Update();
    // Holds or resumes all sound (the page hidden or shown).
    void SetPaused(bool paused);

private:
    struct Playing {
        int channel = 0;  // 0: none
        uint32_t playId = 0;
        bool seen = false;
    };
    // Starts decoding a clip the first time it is asked for; false while it cannot play yet.
    bool Prepare(const std::string& name);

    std::string m_folder;
    std::unordered_set<std::string> m_requested;  // handed to the page for decoding
    std::unordered_set<std::string> m_missing;    // reported once
    std::unordered_map<int, Playing> m_playing;   // by the source's instance id
};

}  // namespace App
