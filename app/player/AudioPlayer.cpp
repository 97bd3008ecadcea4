/*
 * Brings mixer channels in line with the live audio sources at each Update. Ended channels are
 * noted first, then each source is told of its ending, halted, started or given its volume, its
 * one-shots are fired, and lastly entries whose source has gone are dropped. What a source was
 * last seen playing is carried between calls in m_playing. Chunks load on first request and are
 * kept until the destructor. Until Open succeeds, Update only empties the one-shot queues.
 */
#include "app/player/AudioPlayer.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <fmt/format.h>

#include <cmath>
#include <filesystem>

#include "engine/platform/Log.h"
#include "engine/world/AudioSource.h"

namespace App {

namespace {

// Clamps to 0..1 and scales to the mixer's 0..128, so 0.5 gives 64 and 1.7 gives 128. NaN and both
// infinities become 0, because lround has no usable result for them.
int MixVolume(float volume) {
    if (!std::isfinite(volume)) return 0;
    const float v = volume < 0 ? 0 : (volume > 1 ? 1 : volume);
    return static_cast<int>(std::lround(v * MIX_MAX_VOLUME));
}

// Clip names come from data: plain names only, so none reaches outside the sounds folder.
bool IsPlainName(const std::string& name) {
    if (name.empty() || name.size() > 128) return false;
    for (char c : name)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == ' ' || c == '.'))
            return false;
    // Single dots pass the loop above, so "step.1" is accepted while "a..b" is refused here.
    return name.find("..") == std::string::npos;
}

}  // namespace

AudioPlayer::AudioPlayer(std::string soundsFolder) : m_folder(std::move(soundsFolder)) {}

AudioPlayer::~AudioPlayer() {
    if (m_open) {
        // Channels stop before the chunks they read are freed, and the chunks are freed while the
        // mixer is still open.
        Mix_HaltChannel(-1);
        for (auto& [name, chunk] : m_clips) Mix_FreeChunk(chunk);
        Mix_CloseAudio();
    }
    if (m_initedAudio) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool AudioPlayer::Open() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        engine::Log::Warning(fmt::format("[Audio] No audio device ({}); playing silently", SDL_GetError()));
        return false;
    }
    m_initedAudio = true;
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        engine::Log::Warning(
            fmt::format("[Audio] Could not open the audio device ({}); playing silently", Mix_GetError()));
        // Gives back the subsystem taken above; clearing the flag keeps the destructor from giving
        // it back a second time.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        m_initedAudio = false;
        return false;
    }
    Mix_AllocateChannels(kChannels);
    m_open = true;
    return true;
}

Mix_Chunk* AudioPlayer::Clip(const std::string& name) {
    if (auto it = m_clips.find(name); it != m_clips.end()) return it->second;
    // A failed name is remembered, so a source asking for it again costs neither another disk read
    // nor another log line.
    if (m_missing.count(name)) return nullptr;
    Mix_Chunk* chunk = nullptr;
    if (!IsPlainName(name)) {
        engine::Log::Warning(fmt::format("[Audio] Clip name '{}' is not a plain name; not played", name));
    } else {
        const std::string path = (std::filesystem::path(m_folder) / (name + ".wav")).string();
        chunk = Mix_LoadWAV(path.c_str());
        if (!chunk)
            engine::Log::Warning(fmt::format("[Audio] No clip '{}' ({}); not played", name, Mix_GetError()));
    }
    if (!chunk) {
        m_missing.insert(name);
        return nullptr;
    }
    m_clips.emplace(name, chunk);
    return chunk;
}

void AudioPlayer::SetPaused(bool paused) {
    if (!m_open) return;
    if (paused)
        Mix_Pause(-1);
    else
        Mix_Resume(-1);
}

void AudioPlayer::StopAll() {
    // Forgetting the entries means no end is reported for these sounds, and a source still playing
    // at the next Update starts its clip from the beginning.
    if (m_open) Mix_HaltChannel(-1);
    m_playing.clear();
}

void AudioPlayer::Update() {
    const auto& sources = engine::AudioSource::live();
    if (!m_open) {
        // Silent: the queues still empty, as if the shots had played.
        for (engine::AudioSource* source : sources) source->ClearOneShots();
        return;
    }
    // First every channel that ended, before any new sound can take a freed channel.
    for (auto& [id, playing] : m_playing) {
        playing.seen = false;
        if (playing.channel >= 0 && !Mix_Playing(playing.channel)) {
            playing.channel = -1;
            playing.finished = true;
        }
    }
    for (engine::AudioSource* source : sources) {
        const int id = source->GetInstanceID();
        auto it = m_playing.find(id);
        if (it != m_playing.end()) {
            Playing& p = it->second;
            p.seen = true;
            // Sent before the checks below, so they read the state the source is in after hearing
            // of its end.
            if (p.finished) source->NotifyFinished(p.playId);
            p.finished = false;
            // Stopped or restarted by the game.
            if (p.channel >= 0 && (!source->isPlaying() || source->playId() != p.playId)) {
                Mix_HaltChannel(p.channel);
                p.channel = -1;
            }
        }
        // An entry is stored even when no clip or channel was found, so a failed start is not
        // retried every frame; only a new playId, say 4 after 3, starts again.
        if (source->isPlaying() && (it == m_playing.end() || it->second.playId != source->playId())) {
            Playing p;
            p.playId = source->playId();
            // Left false, the sweep at the end would halt the sound just started.
            p.seen = true;
            if (Mix_Chunk* chunk = Clip(source->clip()))
                p.channel = Mix_PlayChannel(-1, chunk, source->loop() ? -1 : 0);
            it = m_playing.insert_or_assign(id, p).first;
        }
        if (it != m_playing.end() && it->second.channel >= 0)
            Mix_Volume(it->second.channel, MixVolume(source->volume()));

        // One-shots get no entry in m_playing, so they play out even if their source goes away.
        for (const engine::OneShot& shot : source->pendingOneShots())
            if (Mix_Chunk* chunk = Clip(shot.clip)) {
                const int channel = Mix_PlayChannel(-1, chunk, 0);
                if (channel >= 0) Mix_Volume(channel, MixVolume(shot.volume));
            }
        source->ClearOneShots();
    }
    // Sources that went away take their sound with them.
    for (auto it = m_playing.begin(); it != m_playing.end();) {
        if (!it->second.seen) {
            if (it->second.channel >= 0) Mix_HaltChannel(it->second.channel);
            it = m_playing.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace App
