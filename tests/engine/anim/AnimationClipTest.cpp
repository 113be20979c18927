/*
 * Checks how AnimationClip::FromJson turns JSON into tracks, events and a length, and what it says
 * when it refuses a clip. The tests go through Parse; the accepted clips are tested for null
 * before use, and the refused ones are matched against a part of the error text.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/anim/AnimationClip.h"

namespace {

using engine::AnimationClip;

// The text must be valid JSON, since json::parse throws on a syntax error before FromJson runs.
// Only faults in the clip's content reach error.
std::shared_ptr<const AnimationClip> Parse(const std::string& json, std::string* error = nullptr) {
    return AnimationClip::FromJson(nlohmann::json::parse(json), error);
}

// Keys and events are listed out of order on purpose, so front() shows that both get sorted. The
// last key is at 0.4 and the last event at 0.6, so the length must be 0.6.
TEST(AnimationClip, LengthAndOrderComeFromKeysAndEvents) {
    auto clip = Parse(R"({"tracks": [{"property": "position", "keys": [[0.4, [1, 2]], [0.1, [0, 0]]]}],
                         "events": [{"time": 0.6, "name": "AnimationEnd"}, {"time": 0.2, "name": "PlaySE", "arg": "click2"}]})");
    ASSERT_TRUE(clip);
    EXPECT_FLOAT_EQ(clip->length, 0.6f);
    EXPECT_FALSE(clip->loop);
    EXPECT_FLOAT_EQ(clip->tracks[0].keys.front().time, 0.1f);
    EXPECT_EQ(clip->events.front().name, "PlaySE");
    EXPECT_EQ(clip->events.front().arg, "click2");
    // Before the first key and after the last the track holds its end values.
    EXPECT_FLOAT_EQ(clip->tracks[0].Sample(0).at(0), 0.0f);
    // Time 9 is far past the last key at 0.4, so y stays at that key's 2.
    EXPECT_FLOAT_EQ(clip->tracks[0].Sample(9).at(1), 2.0f);
}

// The event at 0.5 lies beyond the given length of 0.25. It is moved to 0.25, neither dropped nor
// allowed to stretch the clip.
TEST(AnimationClip, ExplicitLengthPullsLateEventsToTheEnd) {
    auto clip = Parse(R"({"length": 0.25, "events": [{"time": 0.5, "name": "AnimationEnd"}]})");
    ASSERT_TRUE(clip);
    EXPECT_FLOAT_EQ(clip->events[0].time, 0.25f);
}

TEST(AnimationClip, ValuesTakeTheShapesOfTheirProperty) {
    auto clip = Parse(R"({"tracks": [
        {"property": "scale", "keys": [[0, 2], [1, [3, 4]], [2, [5, 6, 7]]]},
        {"property": "color", "keys": [[0, "#ff8000"], [1, [0, 0, 1, 0.5]]]}]})");
    ASSERT_TRUE(clip);
    auto& scale = clip->tracks[0].keys;
    // A single number scales x, y and z alike; with two numbers z stays 1, and the unused fourth
    // value is 1 throughout.
    EXPECT_EQ(scale[0].value, (std::array<float, 4>{2, 2, 2, 1}));
    EXPECT_EQ(scale[1].value, (std::array<float, 4>{3, 4, 1, 1}));
    EXPECT_EQ(scale[2].value, (std::array<float, 4>{5, 6, 7, 1}));
    auto& color = clip->tracks[1].keys;
    // The green byte 80 is 128 in decimal. Six hex digits carry no alpha, so it becomes 1.
    EXPECT_FLOAT_EQ(color[0].value[1], 128 / 255.0f);
    EXPECT_FLOAT_EQ(color[0].value[3], 1.0f);
    EXPECT_FLOAT_EQ(color[1].value[3], 0.5f);
}

// Each case breaks one rule. The reason is a fragment of the message, so the wording around it can
// change without failing the test.
TEST(AnimationClip, MalformedClipsAreRefusedWithTheReason) {
    struct Case {
        const char* json;
        const char* reason;
    };
    const Case cases[] = {
        {R"([1, 2])", "a clip is an object"},
        {R"({"loop": "yes"})", "loop is true or false"},
        {R"({"tracks": [{"keys": [[0, 1]]}]})", "needs a property"},
        {R"({"tracks": [{"property": "wobble", "keys": [[0, 1]]}]})", "needs a property"},
        {R"({"tracks": [{"property": "alpha", "keys": []}]})", "needs a list of keys"},
        {R"({"tracks": [{"property": "alpha", "keys": [[-1, 0]]}]})", "key 0: a key time"},
        {R"({"tracks": [{"property": "position", "keys": [[0, 5]]}]})", "expected 2 numbers"},
        {R"({"tracks": [{"property": "rotation", "keys": [[0, [1, 2]]]}]})", "expected 1 numbers"},
        {R"({"tracks": [{"property": "color", "keys": [[0, "red"]]}]})", "expected a colour"},
        {R"({"tracks": [{"property": "scale", "keys": [{"time": 0, "value": 1, "ease": "Bouncy"}]}]})", "unknown ease Bouncy"},
        {R"({"events": [{"time": 0.1}]})", "an event needs a name"},
        {R"({"events": [{"name": "KeyFrame"}]})", "needs a time"},
        {R"({"events": [{"time": 0, "name": "KeyFrame", "arg": [1]}]})", "an event arg"},
        {R"({"length": -1})", "length is seconds"},
        {R"({"lenght": 1})", "unknown clip field lenght"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        // A fresh string for each case keeps an earlier message from satisfying a later check.
        std::string error;
        EXPECT_FALSE(Parse(c.json, &error));
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
}

}  // namespace
