/*
 * Keeps the page's Web Audio sounds in step with the engine's audio sources. The embedded
 * JavaScript helpers share one object, Module.cityAudio, which holds the context, the decoded
 * buffers by clip name and the playing channels by number; the C++ side keeps those numbers by
 * source. Attach creates that object, and a tap or key then creates the context. Once a frame,
 * Update checks that the context runs, then ends, stops, starts and adjusts channels, with Prepare
 * loading clips on demand. Decoding finishes later on the page, so a clip's first request never
 * has it ready at once.
 */
#include "app/web/BrowserAudio.h"

#include <emscripten/emscripten.h>
#include <fmt/format.h>

#include <cctype>
#include <cmath>
#include <fstream>
#include <iterator>
#include <vector>

#include "engine/platform/Log.h"
#include "engine/world/AudioSource.h"

namespace App {

namespace {

// The listeners are never removed, so a later tap or key also resumes a context that the browser
// has suspended. They listen in the capture phase, before handlers on the canvas see the event.
EM_JS(void, city_audio_attach, (), {
    var audio = Module.cityAudio = {context : null, buffers : {}, channels : {}, next : 1, paused : false};
    var start = function() {
        // If the context cannot be made it stays null, city_audio_running keeps returning 0 and
        // the game goes on without sound.
        try {
            if (!audio.context) audio.context = new (window.AudioContext || window.webkitAudioContext)();
            // While the game holds the sound, a tap must not bring it back.
            if (!audio.paused && audio.context.state == "suspended") audio.context.resume();
        } catch (e) {
        }
    };
    [ "pointerdown", "touchend", "keydown" ].forEach(
        function(name) { window.addEventListener(name, start, true); });
});

// This is the gate for the helpers below that use audio.context without checking it: Update calls
// them only after this has returned 1.
EM_JS(int, city_audio_running, (), {
    var audio = Module.cityAudio;
    return audio && audio.context && audio.context.state == "running" ? 1 : 0;
});

EM_JS(int, city_audio_has, (const char* name), {
    var audio = Module.cityAudio;
    return audio && audio.buffers[UTF8ToString(name)] ? 1 : 0;
});

// The bytes are copied out of the program's memory with slice, because decoding goes on after this
// call returns and the caller's vector is gone by then. The buffer appears under the clip's name
// later, which is how city_audio_has learns of it.
EM_JS(void, city_audio_decode, (const char* name, const unsigned char* bytes, int length), {
    var audio = Module.cityAudio;
    var clip = UTF8ToString(name);
    var data = HEAPU8.slice(bytes, bytes + length).buffer;
    audio.context.decodeAudioData(
        data, function(buffer) { audio.buffers[clip] = buffer; },
        function() { console.warn("[Audio] Could not decode clip " + clip); });
});

// Returns the new channel's number, counted from 1, or 0 when the clip has no buffer, so 0 can
// mean "no channel" in Playing. A Web Audio source node can be started only once, hence a new one
// for every play.
EM_JS(int, city_audio_play, (const char* name, int loop, double volume), {
    var audio = Module.cityAudio;
    var buffer = audio.buffers[UTF8ToString(name)];
    if (!buffer) return 0;
    var source = audio.context.createBufferSource();
    var gain = audio.context.createGain();
    source.buffer = buffer;
    source.loop = !!loop;
    gain.gain.value = volume;
    source.connect(gain);
    gain.connect(audio.context.destination);
    var id = audio.next++;
    var channel = audio.channels[id] = {source : source, gain : gain, ended : false};
    source.onended = function() {
        // The channel is only marked here; city_audio_playing drops it when asked, so Update gets
        // to see the end.
        channel.ended = true;
    };
    source.start();
    return id;
});

EM_JS(void, city_audio_volume, (int id, double volume), {
    var channel = Module.cityAudio.channels[id];
    if (channel) channel.gain.gain.value = volume;
});

// 1 while playing; 0 once it ended (the channel is then forgotten).
EM_JS(int, city_audio_playing, (int id), {
    var audio = Module.cityAudio;
    var channel = audio.channels[id];
    if (!channel) return 0;
    if (!channel.ended) return 1;
    delete audio.channels[id];
    return 0;
});

// An unknown number is ignored, so stopping a channel that is already forgotten does nothing.
EM_JS(void, city_audio_stop, (int id), {
    var audio = Module.cityAudio;
    var channel = audio.channels[id];
    if (!channel) return;
    delete audio.channels[id];
    try {
        channel.source.stop();
    } catch (e) {
    }
});

// Suspending the context freezes its sounds in place, and resuming continues them from there. The
// flag is stored even before a context exists, for the start listener to read.
EM_JS(void, city_audio_pause, (int paused), {
    var audio = Module.cityAudio;
    if (!audio) return;
    audio.paused = !!paused;
    if (!audio.context) return;
    if (paused)
        audio.context.suspend();
    else
        audio.context.resume();
});

// Limits a volume to 0..1: 1.5 becomes 1 and -0.2 becomes 0. NaN and both infinities give 0, since
// a gain value on the page must be finite.
double Volume(float volume) {
    if (!std::isfinite(volume)) return 0;
    return volume < 0 ? 0.0 : (volume > 1 ? 1.0 : static_cast<double>(volume));
}

// Clip names come from data: plain names only, so none reaches outside the sounds folder.
bool IsPlainName(const std::string& name) {
    // The limit counts bytes. Slashes and backslashes fail the character test below, and single
    // dots pass: "step.1" is accepted, "a..b" is not.
    if (name.empty() || name.size() > 128) return false;
    for (char c : name)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == ' ' || c == '.'))
            return false;
    return name.find("..") == std::string::npos;
}

}  // namespace

BrowserAudio::BrowserAudio(std::string soundsFolder) : m_folder(std::move(soundsFolder)) {}

void BrowserAudio::Attach() {
    city_audio_attach();
}

void BrowserAudio::SetPaused(bool paused) {
    city_audio_pause(paused ? 1 : 0);
}

// The page is asked first because it does not tell this class when a decode has finished. A name
// already requested or missing returns at once, so its file is read, and its warning logged, one
// time only.
bool BrowserAudio::Prepare(const std::string& name) {
    if (city_audio_has(name.c_str())) return true;
    if (m_requested.count(name) || m_missing.count(name)) return false;
    if (!IsPlainName(name)) {
        m_missing.insert(name);
        engine::Log::Warning(fmt::format("[Audio] Clip name '{}' is not a plain name; not played", name));
        return false;
    }
    std::ifstream in(m_folder + "/" + name + ".wav", std::ios::binary);
    const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)),
                                           std::istreambuf_iterator<char>());
    // A file that cannot be opened and an empty one both end up here with no bytes.
    if (bytes.empty()) {
        m_missing.insert(name);
        engine::Log::Warning(fmt::format("[Audio] No clip '{}'; not played", name));
        return false;
    }
    // Recorded before the decode completes, so that calls in the following frames do not read and
    // decode the file again.
    m_requested.insert(name);
    city_audio_decode(name.c_str(), bytes.data(), static_cast<int>(bytes.size()));
    return false;
}

void BrowserAudio::Update() {
    const auto& sources = engine::AudioSource::live();
    if (!city_audio_running()) {
        // Silent until the first tap: the queues still empty, as if the shots had played.
        for (engine::AudioSource* source : sources) source->ClearOneShots();
        // m_playing is left alone, so after a pause the frozen channels are still known and carry
        // on.
        return;
    }
    // Entries still unmarked after the loop over the live sources belong to sources that are gone,
    // and are removed at the end.
    for (auto& [id, playing] : m_playing) playing.seen = false;
    for (engine::AudioSource* source : sources) {
        const int id = source->GetInstanceID();
        auto it = m_playing.find(id);
        if (it != m_playing.end()) {
            Playing& p = it->second;
            p.seen = true;
            if (p.channel && !city_audio_playing(p.channel)) {
                // The clip ran to its end. The channel is cleared first so the stop below is
                // skipped, and the play reported is the recorded one, which may differ from the
                // source's current playId if it was restarted meanwhile.
                p.channel = 0;
                source->NotifyFinished(p.playId);
            }
            // Stopped or restarted by the game.
            if (p.channel && (!source->isPlaying() || source->playId() != p.playId)) {
                city_audio_stop(p.channel);
                p.channel = 0;
            }
        }
        // A playId not recorded yet means a new play: with 7 recorded and the source at 8, the old
        // channel was stopped above and the new one starts here.
        if (source->isPlaying() && (it == m_playing.end() || it->second.playId != source->playId())) {
            Playing p;
            p.playId = source->playId();
            p.seen = true;
            if (Prepare(source->clip()))
                p.channel =
                    city_audio_play(source->clip().c_str(), source->loop() ? 1 : 0, Volume(source->volume()));
            it = m_playing.insert_or_assign(id, p).first;
        }
        if (it != m_playing.end() && it->second.channel)
            city_audio_volume(it->second.channel, Volume(source->volume()));
        // The channel numbers of one-shots are not kept, so their volume is fixed at the start and
        // they play out even if their source goes away.
        for (const engine::OneShot& shot : source->pendingOneShots())
            if (Prepare(shot.clip)) city_audio_play(shot.clip.c_str(), 0, Volume(shot.volume));
        // Cleared whether played or not, so a shot is not repeated next frame.
        source->ClearOneShots();
    }
    // Sources that went away take their sound with them.
    for (auto it = m_playing.begin(); it != m_playing.end();) {
        if (!it->second.seen) {
            if (it->second.channel) city_audio_stop(it->second.channel);
            it = m_playing.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace App
