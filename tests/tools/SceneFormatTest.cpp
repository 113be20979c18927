// The scene file layout: key order, short values on one line, long ones broken, stable on a second run.
#include <gtest/gtest.h>

#include "scenefmt/SceneFormat.h"

namespace {

// Uses EXPECT because ASSERT cannot be used in a function that returns a value. After a failure
// the comparison in the caller still runs on whatever is in out.
std::string Fmt(const std::string& text) {
    std::string out, error;
    EXPECT_TRUE(scenefmt::FormatText(text, out, error)) << error;
    return out;
}

TEST(SceneFormat, KeysInTheFixedOrderAndShortValuesOnOneLine) {
    // Keys are shuffled at every level, and the Chinese text has to come out as plain UTF-8, not
    // as escapes.
    const std::string in = R"({"roots": [{"children": [{"name": "Icon"}], "components": [{"text": "成员", "type": "Text",
        "color": "#7a3a68"}], "rect": {"size": [0, 132], "anchor": "bottomStretch"}, "name": "Footer"}], "name": "S"})";
    EXPECT_EQ(Fmt(in), R"({
  "name": "S",
  "roots": [
    {
      "name": "Footer",
      "rect": {"anchor": "bottomStretch", "size": [0, 132]},
      "components": [{"type": "Text", "color": "#7a3a68", "text": "成员"}],
      "children": [{"name": "Icon"}]
    }
  ]
}
)");
}

TEST(SceneFormat, LongValuesAreBrokenOverLinesAndASecondRunChangesNothing) {
    std::string in = R"({"name": "Tab", "components": [{"type": "Button", "onClick": [{"arg": 1, "method": "OnClickFooterButton",
        "component": "MainScene", "target": "/Main"}, {"target": "/Main", "component": "MainScene", "method": "Refresh"}]}]})";
    std::string once = Fmt(in);
    // Each click entry fits on a line of its own although the list as a whole does not. The second
    // entry has no arg, and none may be added.
    EXPECT_EQ(once, R"({
  "name": "Tab",
  "components": [
    {
      "type": "Button",
      "onClick": [
        {"target": "/Main", "component": "MainScene", "method": "OnClickFooterButton", "arg": 1},
        {"target": "/Main", "component": "MainScene", "method": "Refresh"}
      ]
    }
  ]
}
)");
    // Formatting its own output must be a no-op, or files would change on each run.
    EXPECT_EQ(Fmt(once), once);
}

// The text breaks off after a key, and the refusal has to come with a message.
TEST(SceneFormat, TextThatIsNotJsonIsRefused) {
    std::string out, error;
    EXPECT_FALSE(scenefmt::FormatText(R"({"name": )", out, error));
    EXPECT_FALSE(error.empty());
}

}  // namespace
