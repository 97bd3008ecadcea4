/*
 * Builds animation clips, in code or from JSON, and advances a player through them. A clip keeps
 * its events and curve keys sorted by time, and the player depends on that order: it walks the
 * events with a single index and finds curve keys by binary search. Each Update fires the events
 * that were reached, wraps or finishes the clip, then sends curve values for the time it arrived
 * at. Handlers may call Play or Stop in the middle of an Update; a serial number tells the running
 * Update that it has been overtaken.
 */
#include "engine/animation/AnimationClip.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/platform/Log.h"

namespace engine {
namespace {

// Passes beyond this in one step (a tiny looping clip after a long frame) are skipped, not played.
constexpr int kMaxPassesPerStep = 1000;

}  // namespace

// Needs keys sorted by time, which SetCurve ensures. With keys (0, 0) and (2, 10), time 0.5 gives
// 0 + 10 * 0.5 / 2 = 2.5. A curve without keys gives 0.
float AnimationCurve::Evaluate(float time) const {
    if (keys.empty()) return 0;
    if (time <= keys.front().time) return keys.front().value;
    if (time >= keys.back().time) return keys.back().value;
    // Finds the first key strictly later than time. Between the first and last key times that key
    // exists and has one before it, so stepping back by one is valid. Where several inner keys
    // share a time, the last of them becomes a, which makes the value jump there.
    auto next = std::upper_bound(keys.begin(), keys.end(), time,
                                 [](float t, const Keyframe& key) { return t < key.time; });
    const Keyframe& b = *next;
    const Keyframe& a = *(next - 1);
    const float span = b.time - a.time;
    return span > 0 ? a.value + (b.value - a.value) * (time - a.time) / span : b.value;
}

AnimationClip::AnimationClip(std::string name, float length, bool looping)
    : m_name(std::move(name)), m_length(length), m_looping(looping) {
    // A length of at least 0 also keeps the bounds in ClampedTime in order, as std::clamp
    // requires.
    if (!(std::isfinite(length) && length >= 0)) {
        Log::Warning("AnimationClip '" + m_name + "': length must be finite and >= 0 (got " +
                     std::to_string(length) + "); using 0");
        m_length = 0;
    }
}

float AnimationClip::ClampedTime(float time) const {
    if (std::isfinite(time) && time >= 0 && time <= m_length) return time;
    Log::Warning("AnimationClip '" + m_name + "': event time " + std::to_string(time) + " is outside 0.." +
                 std::to_string(m_length) + "; clamped");
    // NaN would pass through std::clamp unchanged and break the sorted event list, so it becomes
    // 0. In a clip of length 2, -1 becomes 0 and 3 or infinity becomes 2.
    return std::isnan(time) ? 0.0f : std::clamp(time, 0.0f, m_length);
}

void AnimationClip::InsertEvent(AnimationEvent event) {
    // upper_bound lands after events of equal time, which is what keeps them in the order they
    // were added; lower_bound would reverse them.
    auto where = std::upper_bound(m_events.begin(), m_events.end(), event.time,
                                  [](float t, const AnimationEvent& e) { return t < e.time; });
    m_events.insert(where, std::move(event));
}

void AnimationClip::AddEvent(float time, std::string name) {
    AnimationEvent event;
    event.time = ClampedTime(time);
    event.name = std::move(name);
    InsertEvent(std::move(event));
}

void AnimationClip::AddEvent(float time, std::function<void()> callback) {
    AnimationEvent event;
    event.time = ClampedTime(time);
    event.callback = std::move(callback);
    InsertEvent(std::move(event));
}

void AnimationClip::SetCurve(std::string property, std::vector<Keyframe> keys) {
    // Stable, so keys given for the same time keep their order and Evaluate jumps to the last one
    // given.
    std::stable_sort(keys.begin(), keys.end(),
                     [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
    for (AnimationCurve& curve : m_curves) {
        if (curve.property == property) {
            curve.keys = std::move(keys);
            return;
        }
    }
    m_curves.push_back(AnimationCurve{std::move(property), std::move(keys)});
}

std::shared_ptr<AnimationClip> AnimationClip::FromJson(std::string_view text) {
    // With exceptions turned off, malformed text yields a discarded value, which the next line
    // tests.
    const nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        Log::Error("AnimationClip: the text is not a JSON object; no clip made");
        return nullptr;
    }
    const auto name = doc.find("name");
    const auto length = doc.find("length");
    if (name == doc.end() || !name->is_string() || name->get<std::string>().empty()) {
        Log::Error("AnimationClip: \"name\" must be a non-empty string; no clip made");
        return nullptr;
    }
    const std::string clipName = name->get<std::string>();
    if (length == doc.end() || !length->is_number() || !(length->get<double>() >= 0)) {
        Log::Error("AnimationClip '" + clipName + "': \"length\" must be a number >= 0; no clip made");
        return nullptr;
    }
    // The clip gets its length before any event is added, because AddEvent clamps against it.
    auto clip = std::make_shared<AnimationClip>(clipName, length->get<float>(), doc.value("loop", false));
    if (auto loop = doc.find("loop"); loop != doc.end() && !loop->is_boolean())
        Log::Warning("AnimationClip '" + clipName + "': \"loop\" is not a boolean; not looping");

    if (auto events = doc.find("events"); events != doc.end()) {
        if (!events->is_array()) {
            Log::Warning("AnimationClip '" + clipName + "': \"events\" is not an array; ignored");
        } else {
            for (const auto& e : *events) {
                // The order of these tests matters: operator[] on a const json object must not be
                // used with a key that is absent, so contains comes first.
                const bool good = e.is_object() && e.contains("time") && e["time"].is_number() &&
                                  e.contains("name") && e["name"].is_string() &&
                                  !e["name"].get<std::string>().empty();
                if (!good) {
                    Log::Warning("AnimationClip '" + clipName +
                                 "': an event needs a number \"time\" and a "
                                 "non-empty string \"name\"; left out: " +
                                 e.dump());
                    continue;
                }
                // A time outside the clip does not drop the event; AddEvent moves it to the nearer
                // end and logs that.
                clip->AddEvent(e["time"].get<float>(), e["name"].get<std::string>());
            }
        }
    }
    if (auto curves = doc.find("curves"); curves != doc.end()) {
        if (!curves->is_array()) {
            Log::Warning("AnimationClip '" + clipName + "': \"curves\" is not an array; ignored");
        } else {
            for (const auto& c : *curves) {
                // An empty key list is refused here, while an empty property string is accepted.
                bool good = c.is_object() && c.contains("property") && c["property"].is_string() &&
                            c.contains("keys") && c["keys"].is_array() && !c["keys"].empty();
                std::vector<Keyframe> keys;
                if (good) {
                    for (const auto& k : c["keys"]) {
                        if (!k.is_array() || k.size() != 2 || !k[0].is_number() || !k[1].is_number()) {
                            // One bad pair rejects the whole curve, so a curve is never loaded
                            // with some of its keys left out.
                            good = false;
                            break;
                        }
                        keys.push_back({k[0].get<float>(), k[1].get<float>()});
                    }
                }
                if (!good) {
                    Log::Warning("AnimationClip '" + clipName +
                                 "': a curve needs a string \"property\" and "
                                 "\"keys\" as [time, value] pairs; left out: " +
                                 c.dump());
                    continue;
                }
                clip->SetCurve(c["property"].get<std::string>(), std::move(keys));
            }
        }
    }
    return clip;
}

void AnimationPlayer::AddClip(std::shared_ptr<const AnimationClip> clip) {
    if (!clip) {
        Log::Warning("AnimationPlayer::AddClip: clip is null; ignored");
        return;
    }
    if (clip->isLooping() && clip->length() <= 0)
        Log::Warning("AnimationPlayer: clip '" + clip->name() + "' loops with length 0; it will play once");
    // Only the first clip added becomes the default this way; later ones do so by being played or
    // by replacing it.
    if (!m_default) m_default = clip;
    for (auto& held : m_clips) {
        if (held->name() == clip->name()) {
            // Must come before the move below, which changes held and empties clip. m_current is
            // left alone, so a replaced clip that is playing stays alive through that pointer.
            if (m_default == held) m_default = clip;
            held = std::move(clip);
            return;
        }
    }
    m_clips.push_back(std::move(clip));
}

// The returned pointer does not own the clip; replacing the clip under this name may free it.
const AnimationClip* AnimationPlayer::GetClip(std::string_view name) const {
    for (const auto& clip : m_clips)
        if (clip->name() == name) return clip.get();
    return nullptr;
}

bool AnimationPlayer::Play(std::string_view clipName) {
    for (const auto& clip : m_clips)
        if (clip->name() == clipName) return Start(clip);
    Log::Warning("AnimationPlayer::Play: no clip named '" + std::string(clipName) + "'");
    return false;
}

bool AnimationPlayer::Play() {
    if (!m_default) {
        Log::Warning("AnimationPlayer::Play: no clip to play");
        return false;
    }
    return Start(m_default);
}

// Takes the pointer by value because Play passes m_default itself or an element of m_clips. Speed
// goes back to 1 here, so SetSpeed has to follow Play to have an effect on the new run.
bool AnimationPlayer::Start(std::shared_ptr<const AnimationClip> clip) {
    m_default = clip;
    m_current = std::move(clip);
    m_time = 0;
    m_speed = 1;
    m_nextEvent = 0;
    m_playing = true;
    ++m_playSerial;
    return true;
}

// m_current and m_time stay readable afterwards, but there is no resuming: Play starts again from
// 0. The new serial also ends an Update that is calling a handler at this moment.
void AnimationPlayer::Stop() {
    m_playing = false;
    ++m_playSerial;
}

bool AnimationPlayer::IsPlaying(std::string_view clipName) const {
    return m_playing && m_current && m_current->name() == clipName;
}

float AnimationPlayer::normalizedTime() const {
    if (!m_current) return 0;
    return m_current->length() > 0 ? m_time / m_current->length() : 1.0f;
}

// Speed 0 freezes the time while isPlaying stays true.
void AnimationPlayer::SetSpeed(float speed) {
    if (!(std::isfinite(speed) && speed >= 0)) {
        Log::Warning("AnimationPlayer::SetSpeed: speed must be finite and >= 0 (got " +
                     std::to_string(speed) + "); keeping " + std::to_string(m_speed));
        return;
    }
    m_speed = speed;
}

void AnimationPlayer::ApplyCurves(const AnimationClip& clip, float time) {
    if (!m_onCurve) return;
    for (const AnimationCurve& curve : clip.curves()) m_onCurve(curve.property, curve.Evaluate(time));
}

// For a looping clip of length 1 at time 0.8, a step of 0.5 gives target 1.3. The first pass fires
// what is left up to 1, then target becomes 0.3 and a second pass fires events from 0 to 0.3.
void AnimationPlayer::Update(float deltaTime) {
    if (!m_playing || !m_current) return;
    if (!(std::isfinite(deltaTime) && deltaTime >= 0)) {
        Log::Warning("AnimationPlayer::Update: deltaTime must be finite and >= 0 (got " +
                     std::to_string(deltaTime) + "); using 0");
        deltaTime = 0;
    }
    // Held here so a handler that replaces or re-plays clips cannot free the one being walked.
    const std::shared_ptr<const AnimationClip> clip = m_current;
    const uint32_t serial = m_playSerial;
    const auto& events = clip->events();
    const float length = clip->length();
    float target = m_time + deltaTime * m_speed;
    int passes = 0;
    for (;;) {
        const float passEnd = std::min(target, length);
        while (m_nextEvent < events.size() && events[m_nextEvent].time <= passEnd) {
            // The index moves on before the handlers run, so the event already counts as fired.
            const AnimationEvent& event = events[m_nextEvent++];
            // Handlers that read time() see the event's own time rather than the end of the step.
            m_time = std::max(m_time, event.time);
            if (event.callback) event.callback();
            // Once Play or Stop has run, the members belong to the new state, and carrying on
            // would overwrite it.
            if (serial != m_playSerial) return;
            if (!event.name.empty() && m_onEvent) m_onEvent(event.name);
            if (serial != m_playSerial) return;
        }
        // Landing exactly on the end completes the pass. A looping clip then goes round with
        // target 0 and fires its events at time 0 in this same Update.
        if (target < length) {
            m_time = target;
            break;
        }
        m_time = length;
        // A looping clip of length 0 must end here too, since subtracting 0 from target would
        // never finish the loop.
        if (!clip->isLooping() || length <= 0) {
            ApplyCurves(*clip, length);
            // Cleared before the handler is called, so that a handler can start another clip;
            // clearing it afterwards would stop that clip.
            m_playing = false;
            if (m_onFinished) m_onFinished(clip->name());
            return;
        }
        target -= length;
        m_time = 0;
        m_nextEvent = 0;
        if (++passes >= kMaxPassesPerStep && target >= length) {
            Log::Warning("AnimationPlayer: clip '" + clip->name() + "' passed more than " +
                         std::to_string(kMaxPassesPerStep) + " loops in one step; skipping the rest");
            // Keeps only the position within a pass. With length 0.01 and a step of 60, about 50
            // remain after 1000 passes, and fmod reduces that to less than one length.
            target = std::fmod(target, length);
        }
    }
    // Curves are sent once per Update, for the final time only, however many passes the step
    // covered.
    ApplyCurves(*clip, m_time);
}

}  // namespace engine
