// The script engine over small tables: labels, variables, waits, read flags, bad rows and loops.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/input/Input.h"
#include "engine/tween/TweenManager.h"
#include "framework/HeadlessGame.h"
#include "framework/core/PlayerPrefsEx.h"
#include "framework/scene/SceneManager.h"
#include "framework/scripts/ScriptEngine.h"
#include "framework/scripts/ScriptVar.h"

using namespace Client::Framework;
using Row = ScriptData::Param;

namespace {

// A container that records what the script asked of it; texts are done at once unless held.
class RecordingContainer : public ScriptEngineContainer {
public:
    // One entry per call in the order the engine made them, so a whole script run is checked by
    // comparing one list; it grows across plays until a test clears it.
    std::vector<std::string> calls;
    bool holdText = false;
    // The callback of the latest held text. Calling it with {} lets the script go on to the next
    // row; calling it with a label, as in {"b"}, makes the script jump there.
    TextDone pending;
    void Text(const ScriptData::Param& row, TextDone done) override {
        calls.push_back("Text:" + row.arg1 + ":" + row.text);
        // Calling done right here lets the engine run on to the next row before Text returns, so a
        // script without waits is over when Play returns.
        if (holdText) pending = std::move(done);
        else done({});
    }
    void HideText() override { calls.push_back("HideText"); }
    void CreateBg(const std::string& s, const std::string& p) override { calls.push_back("CreateBg:" + p + s); }
    void SetTouchable(bool t) override { calls.push_back(t ? "Touchable:on" : "Touchable:off"); }
    void End() override {
        calls.push_back("End");
        // The base class still gets its own End; only the record is added in front of it.
        ScriptEngineContainer::End();
    }
};

// Builds a row from the fields most commands use. The text comes fourth, so a text row without
// arg2 passes "" in its place; arg3 to arg6 keep their defaults.
Row R(std::string command, std::string a1 = "", std::string a2 = "", std::string text = "") {
    Row r;
    r.command = std::move(command);
    r.arg1 = std::move(a1);
    r.arg2 = std::move(a2);
    r.text = std::move(text);
    return r;
}

// Rows numbered as a table would number them (id = position + 1).
std::vector<Row> Table(std::vector<Row> rows) {
    // The ids start at 1 while the engine's messages also give the position from 0, so the second
    // row is logged as "row id 2 [1]".
    for (size_t i = 0; i < rows.size(); ++i) rows[i].rowId = static_cast<int>(i) + 1;
    return rows;
}

}  // namespace

// Puts a recording container and the engine on one scene object. A test calls Install to load rows
// and variables, then Play to start at a label, and reads the outcome from the container's calls,
// the log and the count of endings.
class ScriptEngineTest : public HeadlessGame {
protected:
    void SetUp() override {
        HeadlessGame::SetUp();
        SceneManager::Instance()->Initialize();
        auto obj = engine::SceneObject::New("Script");
        container = obj->AddComponent<RecordingContainer>();
        script = obj->AddComponent<ScriptEngine>();
    }
    void Install(std::vector<Row> rows, std::vector<ScriptData::Var> vars = {}) {
        script->Initialize(container, Table(std::move(rows)), vars);
    }
    void Play(const std::string& label) {
        // The callback counts instead of setting a flag, so a test can tell a script that ended
        // twice from one that ended once.
        script->Play(label, [this] { ++ended; });
    }
    [[nodiscard]] int CountLogged(const std::string& text) const {
        int n = 0;
        // Adds 1 for each log line that holds the text, however often it occurs in that line; this
        // is what proves that a message came only once.
        for (auto& l : log) n += l.find(text) != std::string::npos;
        return n;
    }
    RecordingContainer* container = nullptr;
    ScriptEngine* script = nullptr;
    int ended = 0;
};

TEST_F(ScriptEngineTest, VariablesAreSubstitutedIntoArguments) {
    // No rows are needed here: Initialize fills ScriptVar from the variable list alone.
    Install({}, {{"name", "String", "樱"}, {"count", "Int", "3"}, {"speed", "Float", "0.5"}, {"odd", "Bool", "1"}});
    auto* vars = ScriptVar::Instance();
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"$name$さん、こんにちは", "樱さん、こんにちは"},
        {"$name$!", "樱!"},
        {"第$count$次", "第3次"},
        {"$speed$", "0.5"},
        {"no dollars", "no dollars"},
        {"$name$和$count$", "樱和3"},
        {"$missing$了", "了"},
        {"价格 $5", "价格 $5"},              // no closing "$": left as written
        {"$name$ and $tail", "樱 and $tail"},
        {"$odd$", ""},                       // rows of another type are not loaded
    };
    for (const auto& c : cases) EXPECT_EQ(vars->ReplaceString(c.in), c.out) << c.in;

    struct Num {
        const char* in;
        int i;
        float f;
    } nums[] = {{"", 0, 0}, {"12", 12, 12}, {"-3.9", -3, -3.9f}, {"$count$", 3, 3}, {"$speed$", 0, 0.5f}, {"abc", 0, 0}, {"1e3", 1000, 1000}};
    // Both parsers substitute variables first and then read the number. The integer drops the
    // fraction towards zero, so "-3.9" gives -3 and "$speed$" (0.5) gives 0; empty text and "abc"
    // give 0 instead of failing.
    for (const auto& n : nums) {
        EXPECT_EQ(vars->IntParse(n.in), n.i) << n.in;
        EXPECT_FLOAT_EQ(vars->FloatParse(n.in), n.f) << n.in;
    }
}

TEST_F(ScriptEngineTest, SavedVariablesWinOverTheirDefaultsAndSettersSave) {
    // Must be saved before Install, because the saved 9 has to be found when the default 3 is
    // loaded.
    PlayerPrefsEx::SetInt("count", 9);
    Install({}, {{"count", "Int", "3"}, {"name", "String", "樱"}});
    auto* vars = ScriptVar::Instance();
    EXPECT_EQ(vars->GetInt("count"), 9);
    EXPECT_EQ(vars->GetString("name"), "樱");
    vars->SetString("name", "雫");
    EXPECT_EQ(PlayerPrefsEx::GetString("name"), "雫");
    EXPECT_EQ(vars->GetFloat("nothing"), 0.0f);
    EXPECT_EQ(vars->GetString("nothing"), "");
}

TEST_F(ScriptEngineTest, PlaysFromTheLabelSkippingLabelRowsUntilEnd) {
    // Playing "a" meets the row of label "b" on its way and passes over it without a call to the
    // container; the End row keeps it from running on into "c".
    Install({R("Label", "a"), R("Label", "b"), R("Text", "W", "", "one"), R("Text", "W", "", "two"), R("End"), R("Label", "c"),
             R("Text", "W", "", "three"), R("End")});
    EXPECT_EQ(script->GetAllLabelList(), (std::vector<std::string>{"a", "b", "c"}));
    Play("a");
    EXPECT_EQ(container->calls, (std::vector<std::string>{"Text:W:one", "Text:W:two", "End"}));
    EXPECT_EQ(ended, 1);
    EXPECT_TRUE(script->IsFinished());
    container->calls.clear();
    Play("c");
    EXPECT_EQ(container->calls, (std::vector<std::string>{"Text:W:three", "End"}));
}

TEST_F(ScriptEngineTest, ALabelMarkedReadCanNoLongerBePlayed) {
    // The ClearFlag row raises the read count of "intro" to 1. From then on the label counts as
    // missing, although its row is still in the table.
    Install({R("Label", "intro"), R("ClearFlag", "intro"), R("End")});
    EXPECT_TRUE(script->IsExistLabel("intro"));
    Play("intro");
    EXPECT_EQ(ScriptEngine::ReadCount("intro"), 1);
    EXPECT_FALSE(script->IsExistLabel("intro"));
    container->calls.clear();
    Play("intro");
    EXPECT_TRUE(Logged("Label[intro] is not found..."));
    EXPECT_TRUE(container->calls.empty());
    // Still 1 from the first play: a Play whose label is not found calls neither the container nor
    // the ending callback.
    EXPECT_EQ(ended, 1);
    EXPECT_TRUE(script->IsFinished());
}

TEST_F(ScriptEngineTest, IsClearFlagEndsUnlessTheLabelWasRead) {
    Install({R("Label", "s"), R("IsClearFlag", "other"), R("Text", "W", "", "after"), R("End")});
    Play("s");
    // This End comes from the IsClearFlag row itself, as the text between it and the End row was
    // not shown.
    EXPECT_EQ(container->calls, (std::vector<std::string>{"End"}));
    // Writes the read flag straight into the saved values, under the key prefix followed by the
    // label, so "other" needs no row in this table.
    PlayerPrefsEx::SetInt(std::string(ScriptEngine::ReadedLabelKey) + "other", 1);
    container->calls.clear();
    Play("s");
    EXPECT_EQ(container->calls, (std::vector<std::string>{"Text:W:after", "End"}));
}

TEST_F(ScriptEngineTest, FadeWaitsForItsEndUnlessAskedNotTo) {
    // The "1" in arg2 of FadeOut lets the script go on during the fade; FadeIn has no arg2, so its
    // next row waits for the full 0.5 seconds.
    Install({R("Label", "now"), R("FadeOut", "0.5", "1"), R("Text", "W", "", "same frame"), R("StayEnd"), R("Label", "wait"),
             R("FadeIn", "0.5"), R("Text", "W", "", "after fade"), R("StayEnd")});
    Play("now");
    EXPECT_EQ(container->calls, (std::vector<std::string>{"Text:W:same frame"}));
    // Lets the first fade of 0.5 seconds run out, so that it cannot mix with the one measured
    // next.
    Seconds(0.7);
    container->calls.clear();
    Play("wait");
    EXPECT_TRUE(container->calls.empty());
    Seconds(0.4);
    EXPECT_TRUE(container->calls.empty());
    // 0.4 + 0.3 = 0.7 seconds, now past the fade's 0.5.
    Seconds(0.3);
    EXPECT_EQ(container->calls, (std::vector<std::string>{"Text:W:after fade"}));
}

TEST_F(ScriptEngineTest, WaitsForTimeTouchAndText) {
    Install({R("Label", "s"), R("Wait", "0.5"), R("Text", "W", "", "timed"), R("TouchWait"), R("Text", "W", "", "touched"),
             R("Text", "W", "", "held"), R("Text", "W", "", "released"), R("End")});
    Play("s");
    Seconds(0.4);
    EXPECT_TRUE(container->calls.empty());
    Seconds(0.2);
    EXPECT_EQ(container->calls, (std::vector<std::string>{"Text:W:timed"}));
    Seconds(1);
    EXPECT_EQ(container->calls.size(), 1u);  // no touch yet
    engine::Input::InjectPointerDown({320, 500});
    Frames(2);
    EXPECT_EQ(container->calls.size(), 1u);  // down is not enough: it waits for the release
    engine::Input::InjectPointerUp({320, 500});
    // Set before the touch wait is over, so that "touched" is the text being held and the script
    // stops on it.
    container->holdText = true;
    Frames(1);
    EXPECT_EQ(container->calls.size(), 1u);  // one more frame after the release
    Frames(3);
    ASSERT_EQ(container->calls.size(), 2u);
    EXPECT_EQ(container->calls[1], "Text:W:touched");
    Frames(10);
    EXPECT_EQ(container->calls.size(), 2u);  // a text that is not done keeps the script there
    // Cleared before the callback runs: "held" and "released" are then done at once, and the
    // script reaches End inside the call on the next line, with no frame stepped.
    container->holdText = false;
    container->pending({});
    EXPECT_EQ(container->calls, (std::vector<std::string>{"Text:W:timed", "Text:W:touched", "Text:W:held", "Text:W:released", "End"}));
    EXPECT_EQ(container->calls.back(), "End");
    EXPECT_EQ(ended, 1);
}

TEST_F(ScriptEngineTest, BadRowsAreLoggedOnceWithTheirRowAndSkipped) {
    // Rows 2 to 6 are the bad ones: an unknown command, a missing arg1, an undefined variable, a
    // missing arg2 and AllHideCell. Each must leave one message and let the script reach "still
    // here".
    Install({R("Label", "s"), R("Dance", "x"), R("Wait"), R("Text", "W", "", "hi $who$"), R("CreateObject", "a"),
             R("AllHideCell"), R("Text", "W", "", "still here"), R("End")},
            {{"name", "String", "樱"}});
    Play("s");
    EXPECT_EQ(container->calls, (std::vector<std::string>{"Text:W:still here", "End"}));
    EXPECT_EQ(CountLogged("row id 2 [1] command[Dance] arg1[x] command[Dance]がありません"), 1);
    EXPECT_EQ(CountLogged("row id 3 [2] command[Wait] command[Wait] needs arg1"), 1);
    // The message shows the text as written, before substitution, and leaves out fields that are
    // empty, here arg2. The container never received this row.
    EXPECT_EQ(CountLogged("row id 4 [3] command[Text] arg1[W] text[hi $who$] undefined variable $who$"), 1);
    EXPECT_EQ(CountLogged("row id 5 [4] command[CreateObject] arg1[a] command[CreateObject] needs arg2"), 1);
    EXPECT_EQ(CountLogged("row id 6 [5] command[AllHideCell]"), 1);
}

TEST_F(ScriptEngineTest, AJumpToAMissingLabelEndsTheScript) {
    Install({R("Label", "s"), R("Text", "W", "", "before"), R("PlayLabel", "nowhere"), R("Text", "W", "", "never"), R("End")});
    Play("s");
    EXPECT_EQ(container->calls, (std::vector<std::string>{"Text:W:before", "End"}));
    // The ending callback runs here too, so whoever waits for the script is not left hanging by a
    // bad jump.
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(CountLogged("row id 3 [2] command[PlayLabel] arg1[nowhere] Label[nowhere] is not found"), 1);

    // A choice that names a missing label ends it too.
    container->calls.clear();
    container->holdText = true;
    Play("s");
    container->pending({"gone"});
    EXPECT_EQ(container->calls.back(), "End");
    EXPECT_EQ(ended, 2);
    EXPECT_TRUE(Logged("Label[gone] is not found"));
}

TEST_F(ScriptEngineTest, AChoiceContinuesAfterItsLabel) {
    // The label given back by the choice decides where the script goes on: with "b" the rows of
    // "a", including their End, are jumped over.
    Install({R("Label", "s"), R("Text", "Select", "", "a|b"), R("Label", "a"), R("Text", "W", "", "A"), R("End"), R("Label", "b"),
             R("Text", "W", "", "B"), R("End")});
    container->holdText = true;
    Play("s");
    container->holdText = false;
    container->pending({"b"});
    EXPECT_EQ(container->calls, (std::vector<std::string>{"Text:Select:a|b", "Text:W:B", "End"}));
}

TEST_F(ScriptEngineTest, ALoopWithoutAWaitRunsAFewRowsPerFrameAndTheFrameGoesOn) {
    Install({R("Label", "loop"), R("HideText"), R("PlayLabel", "loop")});
    Play("loop");
    const auto first = script->executedCommands();
    // Play runs the first batch itself, up to the limit, before any frame is stepped.
    EXPECT_EQ(first, static_cast<uint64_t>(ScriptEngine::MaxCommandsPerFrame));
    Frames(3);
    // Each frame adds one full batch, so four batches have run by now, yet the warning below was
    // logged only once.
    EXPECT_EQ(script->executedCommands(), first + 3u * ScriptEngine::MaxCommandsPerFrame);
    EXPECT_EQ(CountLogged("rows ran in one frame without a wait"), 1);
    EXPECT_FALSE(script->IsFinished());
    script->End();
    Frames(2);
    // The count stands still after End, so the loop does not resume in later frames.
    EXPECT_EQ(script->executedCommands(), first + 3u * ScriptEngine::MaxCommandsPerFrame);
}

TEST_F(ScriptEngineTest, RunningPastTheLastRowEnds) {
    Install({R("Label", "s"), R("Text", "W", "", "last")});
    Play("s");
    EXPECT_EQ(container->calls, (std::vector<std::string>{"Text:W:last", "End"}));
    EXPECT_EQ(ended, 1);
}

TEST_F(ScriptEngineTest, TheBaseContainerNeverFinishesAText) {
    auto obj = engine::SceneObject::New("Plain");
    auto* plain = obj->AddComponent<ScriptEngineContainer>();
    // Goes round Install, which would hand over the recording container. The base Text does not
    // call done, so the script waits on its first text.
    script->Initialize(plain, Table({R("Label", "s"), R("Text", "W", "", "x"), R("End")}), {});
    Play("s");
    Frames(5);
    EXPECT_FALSE(script->IsFinished());
    EXPECT_EQ(ended, 0);
}

TEST_F(ScriptEngineTest, TouchableShowsTheBlockerForZero) {
    // The argument is the reverse of what the container is told: "0" arrives as SetTouchable(true)
    // and "1" as SetTouchable(false).
    Install({R("Label", "s"), R("Touchable", "0"), R("Touchable", "1"), R("End")});
    Play("s");
    EXPECT_EQ(container->calls, (std::vector<std::string>{"Touchable:on", "Touchable:off", "End"}));
}

TEST_F(ScriptEngineTest, ObjectsArePreloadedPlacedMovedAndRemoved) {
    auto root = engine::SceneObject::New("Stage");
    container->objectRoot = root->handle();
    // Fills arg3 to arg6 as well, which R leaves alone. For MoveObject they are the target x and
    // y, the seconds and the "MovedWait" that holds the script until the move is over.
    auto row = [](std::string cmd, std::string a1, std::string a2, std::string a3, std::string a4, std::string a5, std::string a6) {
        Row r = R(std::move(cmd), std::move(a1), std::move(a2));
        r.arg3 = std::move(a3);
        r.arg4 = std::move(a4);
        r.arg5 = std::move(a5);
        r.arg6 = std::move(a6);
        return r;
    };
    Install({R("Label", "s"), R("ResourcePreLoad"), row("CreateObject", "star", "Prefabs/Scenario/Sparkle", "10", "20", "0", "-2"),
             row("MoveObject", "star", "", "100", "50", "0.5", "MovedWait"), R("Text", "W", "", "moved"),
             R("DeleteObject", "ghost"), R("Animation", "star", "twinkle"), R("StayEnd"), R("End")});
    Play("s");
    // The object appears only some frames after Play. The loop stops at the first frame that has
    // it, so the move of 0.5 seconds is still under way at the checks below.
    for (int i = 0; i < 30 && !container->FindObject("star"); ++i) Frames(1);
    auto* star = container->FindObject("star");
    ASSERT_NE(star, nullptr);
    EXPECT_EQ(star->parent(), root.get());
    EXPECT_FLOAT_EQ(star->rect().localScale.x, -2);  // a negative scale mirrors
    // Only x takes the sign of the scale -2; y gets its size, 2.
    EXPECT_FLOAT_EQ(star->rect().localScale.y, 2);
    EXPECT_TRUE(container->calls.empty());  // still moving
    Seconds(0.6);
    EXPECT_EQ(container->calls, (std::vector<std::string>{"Text:W:moved"}));
    EXPECT_FLOAT_EQ(star->rect().anchoredPosition.x, 100);
    EXPECT_FLOAT_EQ(star->rect().anchoredPosition.y, 50);
    EXPECT_TRUE(Logged("[ScriptEngine] DeleteObject(ghost)がありません"));
    // StayEnd finishes the script, so the missing "ghost" was logged and passed over without
    // stopping it.
    EXPECT_TRUE(script->IsFinished());
    EXPECT_EQ(container->FindObject("star"), star);  // StayEnd keeps the objects
    // An explicit End clears what StayEnd left: the name is gone and the object is inactive
    // without another frame.
    script->End();
    EXPECT_EQ(container->FindObject("star"), nullptr);
    EXPECT_FALSE(star->activeSelf());
}
