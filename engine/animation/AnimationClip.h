#pragma once
// Named animation clips (a length, timed events and optional float curves) and the player that runs
// one of them at a time on an object. Clips are shared, read-only data; the player holds the state.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct AnimationEvent {
    float time = 0;
    std::string name;                // handed to the player's event handler when not empty
    std::function<void()> callback;  // called directly when set
};

struct Keyframe {
    float time = 0;
    float value = 0;
};

// A float property over time: linear between keys, held before the first key and after the last.
struct AnimationCurve {
    std::string property;
    std::vector<Keyframe> keys;  // sorted by time
    float Evaluate(float time) const;
};

class AnimationClip {
public:
    AnimationClip() = default;
    // A negative or non-finite length is logged and taken as 0.
    AnimationClip(std::string name, float length, bool looping = false);

    const std::string& name() const { return m_name; }
    float length() const { return m_length; }
    bool isLooping() const { return m_looping; }
    void SetLooping(bool looping) { m_looping = looping; }

    // Events are kept in time order (equal times keep the order they were added in); a time outside
    // [0, length] is logged and clamped.
    void AddEvent(float time, std::string name);
    void AddEvent(float time, std::function<void()> callback);
    const std::vector<AnimationEvent>& events() const { return m_events; }

    // Sorts the keys; setting a property again replaces its curve.
    void SetCurve(std::string property, std::vector<Keyframe> keys);
    const std::vector<AnimationCurve>& curves() const { return m_curves; }

    // Reads {"name", "length", "loop"?, "events"?: [{"time", "name"}], "curves"?: [{"property",
    // "keys": [[time, value], ...]}]}. Null, with an error line, when the text or name or length is
    // unusable; a bad event or curve is logged and left out.
    static std::shared_ptr<AnimationClip> FromJson(std::string_view text);

private:
    float ClampedTime(float time) const;
    void InsertEvent(AnimationEvent event);

    std::string m_name;
    float m_length = 0;
    bool m_looping = false;
    std::vector<AnimationEvent> m_events;
    std::vector<AnimationCurve> m_curves;
};

// Plays clips by name. Every event fires exactly once per pass, in time order, however large the
// step; a looping clip fires the events of a pass (those at its end included) before wrapping.
class AnimationPlayer {
public:
    // Adding a clip under a name already held replaces it (a playing copy plays on).
    void AddClip(std::shared_ptr<const AnimationClip> clip);
    // Room for this many clips, for a player that is given a known set.
    void ReserveClips(size_t count) { m_clips.reserve(count); }
    const AnimationClip* GetClip(std::string_view name) const;

    // Stops the current clip, makes this one the default and starts it from 0 at normal speed. Events
    // at time 0 fire on the next Update. An unknown name is logged and changes nothing.
    bool Play(std::string_view clipName);
    // Plays the default clip (the first added, or the last played).
    bool Play();
    // Stops where it is; nothing more fires.
    void Stop();
    void Update(float deltaTime);

    bool isPlaying() const { return m_playing; }
    bool IsPlaying(std::string_view clipName) const;
    const AnimationClip* currentClip() const { return m_current.get(); }
    // Time into the current pass, and as a fraction of the clip's length (1 for an empty clip).
    float time() const { return m_time; }
    float normalizedTime() const;
    float speed() const { return m_speed; }
    void SetSpeed(float speed);

    void SetEventHandler(std::function<void(std::string_view eventName)> handler) {
        m_onEvent = std::move(handler);
    }
    void SetCurveHandler(std::function<void(std::string_view property, float value)> handler) {
        m_onCurve = std::move(handler);
    }
    // Called when a clip that does not loop reaches its end.
    void SetFinishedHandler(std::function<void(std::string_view clipName)> handler) {
        m_onFinished = std::move(handler);
    }

private:
    bool Start(std::shared_ptr<const AnimationClip> clip);
    void ApplyCurves(const AnimationClip& clip, float time);

    std::vector<std::shared_ptr<const AnimationClip>> m_clips;
    std::shared_ptr<const AnimationClip> m_current;
    std::shared_ptr<const AnimationClip> m_default;
    float m_time = 0;
    float m_speed = 1;
    size_t m_nextEvent = 0;  // first event of the current pass not fired yet
    bool m_playing = false;
    uint32_t m_playSerial = 0;  // bumped by Play/Stop, so a handler that calls them takes over
    std::function<void(std::string_view)> m_onEvent;
    std::function<void(std::string_view, float)> m_onCurve;
    std::function<void(std::string_view)> m_onFinished;
};

}  // namespace engine
