/*
 * Turns a clip's JSON into an AnimationClip and works out a track's value at a given time. Load
 * fetches and parses the text, then FromJson hands the tracks and events to readList, which runs
 * readTrack or readEvent on each item. The readers return false at the first mistake and leave the
 * reason in a shared string, to which their callers add the place on the way up. Reading also
 * sorts keys and events by time, which Sample and the Animator's event loop rely on.
 */
#include "engine/anim/AnimationClip.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Math.h"
#include "engine/core/Registry.h"
#include "engine/resources/Resources.h"

namespace engine {
namespace {

struct PropertyName {
    AnimProperty property;
    std::string_view name;
    int values;
};
// Both lookups, by property and by name, use this table. A new property needs a row here, or clips
// cannot name it and ValueCount takes it for a single number.
constexpr PropertyName kProperties[] = {
    {AnimProperty::Scale, "scale", 3},       {AnimProperty::Alpha, "alpha", 1},       {AnimProperty::Color, "color", 4},
    {AnimProperty::Position, "position", 2}, {AnimProperty::Rotation, "rotation", 1}, {AnimProperty::Size, "size", 2},
};

bool finite(float v) { return std::isfinite(v); }

// The type is checked first because get throws on a string. A number too large for a float, such
// as 1e39, becomes infinite and is refused, so key times and lengths stay finite.
bool readNumber(const nlohmann::json& j, float& out) {
    if (!j.is_number()) return false;
    out = j.get<float>();
    return finite(out);
}

// A key's value for the property; the error names what was wrong.
bool readValue(const nlohmann::json& j, AnimProperty p, std::array<float, 4>& out, std::string& error) {
    if (p == AnimProperty::Color) {
        Color c;
        if (!ParseColor(j, c)) {
            error = "expected a colour";
            return false;
        }
        out = {c.r, c.g, c.b, c.a};
        return true;
    }
    int want = ValueCount(p);
    if (j.is_number()) {
        float v = 0;
        if (!readNumber(j, v)) {
            error = "expected a finite number";
            return false;
        }
        if (want > 1 && p != AnimProperty::Scale) {
            error = "expected " + std::to_string(want) + " numbers";
            return false;
        }
        // Scale 2 becomes {2, 2, 2, 1}. Alpha 0.5 becomes {0.5, 0.5, 0.5, 1}, of which applyValue
        // uses the first number.
        out = {v, v, v, 1};
        return true;
    }
    if (!j.is_array() || j.size() < 1 || j.size() > static_cast<size_t>(std::max(want, 1)) ||
        (p != AnimProperty::Scale && j.size() != static_cast<size_t>(want))) {
        error = "expected " + std::to_string(want) + " numbers";
        return false;
    }
    // Axes left out of a scale list stay 1: [2, 3] becomes {2, 3, 1, 1}, and [2] changes x alone,
    // unlike the plain number 2.
    out = {1, 1, 1, 1};
    for (size_t i = 0; i < j.size(); ++i)
        if (!readNumber(j[i], out[i])) {
            error = "expected finite numbers";
            return false;
        }
    return true;
}

bool readEase(const nlohmann::json& j, Keyframe& key, std::string& error) {
    if (!j.is_string()) {
        error = "an ease is a name";
        return false;
    }
    auto name = j.get<std::string>();
    if (name == "Step") {
        key.step = true;
        return true;
    }
    auto e = ParseEase(name);
    if (!e) {
        error = "unknown ease " + name;
        return false;
    }
    key.ease = *e;
    // Clears a Step taken over from the track's default, so a key can ask for a curve in a stepped
    // track.
    key.step = false;
    return true;
}

bool readKey(const nlohmann::json& j, AnimProperty p, Keyframe& key, std::string& error) {
    const nlohmann::json* time = nullptr;
    const nlohmann::json* value = nullptr;
    if (j.is_array() && j.size() == 2) {
        time = &j[0];
        value = &j[1];
    } else if (j.is_object() && j.contains("time") && j.contains("value")) {
        time = &j["time"];
        value = &j["value"];
        if (j.contains("ease") && !readEase(j["ease"], key, error)) return false;
    } else {
        error = "a key is [time, value] or {\"time\", \"value\"}";
        return false;
    }
    if (!readNumber(*time, key.time) || key.time < 0) {
        error = "a key time is a number of seconds from 0";
        return false;
    }
    return readValue(*value, p, key.value, error);
}

bool readTrack(const nlohmann::json& j, AnimationTrack& track, std::string& error) {
    if (!j.is_object()) {
        error = "a track is an object";
        return false;
    }
    if (!j.contains("property") || !j["property"].is_string() ||
        !ParseAnimProperty(j["property"].get<std::string>(), track.property)) {
        error = "a track needs a property (scale, alpha, color, position, rotation or size)";
        return false;
    }
    if (j.contains("path")) {
        if (!j["path"].is_string()) {
            error = "a track path is a text";
            return false;
        }
        track.path = j["path"].get<std::string>();
    }
    // Carries the track's ease: the loop below starts each key as a copy of this, and readKey may
    // then replace the ease.
    Keyframe defaults;
    if (j.contains("ease") && !readEase(j["ease"], defaults, error)) return false;
    // An empty list is refused because FromJson reads the last key of each track without checking.
    if (!j.contains("keys") || !j["keys"].is_array() || j["keys"].empty()) {
        error = "a track needs a list of keys";
        return false;
    }
    for (size_t i = 0; i < j["keys"].size(); ++i) {
        Keyframe key = defaults;
        if (!readKey(j["keys"][i], track.property, key, error)) {
            error = "key " + std::to_string(i) + ": " + error;
            return false;
        }
        track.keys.push_back(key);
    }
    // A stable sort keeps keys of equal time in file order, which allows jumps: with [0, 0], [1,
    // 0.2], [1, 0.8], [2, 1] the value climbs towards 0.2 and goes on from 0.8 at time 1.
    std::stable_sort(track.keys.begin(), track.keys.end(),
                     [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
    return true;
}

bool readEvent(const nlohmann::json& j, AnimationEvent& ev, std::string& error) {
    if (!j.is_object() || !j.contains("name") || !j["name"].is_string() || j["name"].get<std::string>().empty()) {
        error = "an event needs a name";
        return false;
    }
    ev.name = j["name"].get<std::string>();
    if (!j.contains("time") || !readNumber(j["time"], ev.time) || ev.time < 0) {
        error = "an event needs a time in seconds from 0";
        return false;
    }
    if (j.contains("arg")) {
        const auto& a = j["arg"];
        if (a.is_string())
            ev.arg = a.get<std::string>();
        else if (a.is_number() || a.is_boolean())
            ev.arg = a.dump();
        else {
            error = "an event arg is a text or a number";
            return false;
        }
    }
    return true;
}

// A missing list is accepted and leaves out empty. On failure the place goes in front of the
// reader's message, as in "tracks[0]: key 2: expected 2 numbers"; items read before it stay in
// out, so the caller must drop the clip, as FromJson does.
template <class T, class Fn>
bool readList(const nlohmann::json& j, const char* key, std::vector<T>& out, Fn read, std::string& error) {
    if (!j.contains(key)) return true;
    if (!j[key].is_array()) {
        error = std::string(key) + " is a list";
        return false;
    }
    for (size_t i = 0; i < j[key].size(); ++i) {
        T item;
        if (!read(j[key][i], item, error)) {
            error = std::string(key) + "[" + std::to_string(i) + "]: " + error;
            return false;
        }
        out.push_back(std::move(item));
    }
    return true;
}

}  // namespace

int ValueCount(AnimProperty p) {
    for (auto& e : kProperties)
        if (e.property == p) return e.values;
    return 1;
}

bool ParseAnimProperty(std::string_view name, AnimProperty& out) {
    for (auto& e : kProperties)
        if (e.name == name) {
            out = e.property;
            return true;
        }
    return false;
}

// Needs the keys sorted by time. Outside their range the nearest end value holds, so a track
// shorter than its clip rests on its last key.
std::array<float, 4> AnimationTrack::Sample(float time) const {
    if (keys.empty()) return {0, 0, 0, 0};
    if (time <= keys.front().time) return keys.front().value;
    if (time >= keys.back().time) return keys.back().value;
    // Finds the first key later than time. With time strictly between the first and last key, next
    // has a key before it and is not the end.
    auto next = std::upper_bound(keys.begin(), keys.end(), time, [](float t, const Keyframe& k) { return t < k.time; });
    const Keyframe& b = *next;
    const Keyframe& a = *(next - 1);
    if (a.step) return a.value;
    float span = b.time - a.time;
    // The earlier key's ease shapes the way. With keys [0, 0.6] and [0.3, 1] and a linear ease,
    // time 0.15 gives u = 0.5 and the value 0.8.
    float u = span > 0 ? EaseValue(a.ease, (time - a.time) / span) : 1.0f;
    std::array<float, 4> v{};
    for (size_t i = 0; i < v.size(); ++i) v[i] = Lerp(a.value[i], b.value[i], u);
    return v;
}

std::shared_ptr<const AnimationClip> AnimationClip::FromJson(const nlohmann::json& j, std::string* error) {
    std::string err;
    auto fail = [&](std::string m) {
        if (error) *error = std::move(m);
        return nullptr;
    };
    if (!j.is_object()) return fail("a clip is an object");
    auto clip = std::make_shared<AnimationClip>();
    if (j.contains("loop")) {
        if (!j["loop"].is_boolean()) return fail("loop is true or false");
        clip->loop = j["loop"].get<bool>();
    }
    if (!readList(j, "tracks", clip->tracks, readTrack, err)) return fail(err);
    if (!readList(j, "events", clip->events, readEvent, err)) return fail(err);
    // FireEvents stops at the first event past its range, so the events must be in order; those at
    // the same time keep their file order.
    std::stable_sort(clip->events.begin(), clip->events.end(),
                     [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
    float last = 0;
    for (auto& t : clip->tracks) last = std::max(last, t.keys.back().time);
    for (auto& e : clip->events) last = std::max(last, e.time);
    clip->length = last;
    if (j.contains("length")) {
        // A given length may cut the motion short: with keys up to 0.3 and a length of 0.2, the
        // last stretch is not reached. Capping the event times below leaves their order intact.
        if (!readNumber(j["length"], clip->length) || clip->length < 0) return fail("length is seconds from 0");
        // An event past the end is delivered at the end.
        for (auto& e : clip->events) e.time = std::min(e.time, clip->length);
    }
    // A misspelt field, such as "lenght", fails the clip instead of being quietly ignored.
    for (auto& unknown : j.items())
        if (unknown.key() != "loop" && unknown.key() != "tracks" && unknown.key() != "events" &&
            unknown.key() != "length")
            return fail("unknown clip field " + unknown.key());
    return clip;
}

std::shared_ptr<const AnimationClip> AnimationClip::Load(std::string_view path, std::string* error) {
    auto text = Resources::LoadText(path);
    if (!text) {
        if (error) *error = "no clip at " + std::string(path);
        return nullptr;
    }
    // The false turns exceptions off: bad JSON gives a discarded value, which is tested next.
    auto j = nlohmann::json::parse(*text, nullptr, false);
    if (j.is_discarded()) {
        if (error) *error = "clip " + std::string(path) + " is not valid JSON";
        return nullptr;
    }
    std::string err;
    auto clip = FromJson(j, &err);
    if (!clip && error) *error = "clip " + std::string(path) + ": " + err;
    return clip;
}

}  // namespace engine
