#pragma once
#include <array>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "engine/tween/Ease.h"

namespace engine {

// What a track of a clip drives on its object.
enum class AnimProperty {
    Scale,     // local scale (x, y, z)
    Alpha,     // the object's canvas group alpha, else the alpha of its graphics
    Color,     // the colour of the object's graphics (r, g, b, a)
    Position,  // anchored position (x, y)
    Rotation,  // degrees
    Size,      // size delta (w, h)
};

[[nodiscard]] int ValueCount(AnimProperty p);

struct Keyframe {
    float time = 0;
    std::array<float, 4> value{};
    Ease ease = Ease::Linear;  // the shape towards the next key
    bool step = false;         // hold this value until the next key
};

struct AnimationTrack {
    std::string path;  // object below the animator ("" for its own object), "A/B" style
    AnimProperty property = AnimProperty::Scale;
    std::vector<Keyframe> keys;  // by time
    [[nodiscard]] std::array<float, 4> Sample(float time) const;
};

struct AnimationEvent {
    float time = 0;
    std::string name;  // "AnimationEnd", "KeyFrame", "PlaySE", "ActiveFalse", "ActiveTrue" or a name of the game's own
    std::string arg;
};

// One state's motion: keyframe tracks and events at times. Stored as data:
//   {"length": 0.3, "loop": false,
//    "tracks": [{"property": "scale", "path": "Frame", "ease": "OutBack",
//                "keys": [[0, 0.6], [0.3, 1]]},
//               {"property": "alpha", "keys": [{"time": 0, "value": 0}, {"time": 0.2, "value": 1, "ease": "Step"}]}],
//    "events": [{"time": 0.3, "name": "AnimationEnd"}]}
// A key is [time, value] or {"time", "value", "ease"}; values are a number, [x, y], [x, y, z], or a
// colour ("#rrggbbaa" or [r, g, b, a]). A scale given as one number scales all three axes. The ease of
// a key shapes the way to the next key ("Step" holds the value); a track's "ease" is the default for
// its keys. The length defaults to the last key or event.
struct AnimationClip {
    float length = 0;
    bool loop = false;
    std::vector<AnimationTrack> tracks;
    std::vector<AnimationEvent> events;  // by time

    // Null with the reason in error for malformed data.
    static std::shared_ptr<const AnimationClip> FromJson(const nlohmann::json& j, std::string* error);
    // A clip file among the packaged resources ("Animations/Dialog/Open").
    static std::shared_ptr<const AnimationClip> Load(std::string_view path, std::string* error);
};

[[nodiscard]] bool ParseAnimProperty(std::string_view name, AnimProperty& out);

}  // namespace engine
