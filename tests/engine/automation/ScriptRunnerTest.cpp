// The automation runner: each command against a small stage scene, the failures that end a run
// (naming the script line), and the game binary's exit code for a failed script.
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <chrono>
#include <ctime>
#include <fstream>
#include <functional>
#include <sstream>

#include "engine/automation/ScriptRunner.h"
#include "engine/core/EngineFixture.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/core/Time.h"
#include "engine/render/CanvasTestSupport.h"
#include "engine/ui/Text.h"

// POSIX leaves it to the program to declare this. RunGame hands it to posix_spawn, so the game
// sees the environment of the test process, including the XDG_CONFIG_HOME that the settings test
// sets.
extern char** environ;

namespace {

// Counts Add calls into its label, like the showcase counter.
class ScriptCounter : public engine::Component {
public:
    engine::Handle<engine::Text> label;
    int count = 0;
    // The label reads "Taps: 0" before any tap, which the WrongText case and the UI dump test rely
    // on.
    void Start() override { Show(); }
    void Add(int n) {
        count += n;
        // The line expect-log searches for. In the LogLine case a single tap logs "counter now 1",
        // so looking for 2 has to fail.
        engine::Log::Info("counter now " + std::to_string(count));
        Show();
    }

private:
    void Show() {
        if (auto* t = label.get()) t->SetText("Taps: " + std::to_string(count));
    }
};

// Switches its target on after a delay, like a dialog that opens late.
class ScriptShowLater : public engine::Component {
public:
    float delay = 0;
    engine::Handle<engine::SceneObject> target;
    void Start() override { StartRoutine(ShowAfterDelay()); }

private:
    engine::Routine ShowAfterDelay() {
        co_await engine::WaitSeconds{delay};
        if (auto* t = target.get()) t->SetActive(true);
    }
};

}  // namespace

// The names given here are the ones scripts use: "call Canvas/Counter ScriptCounter.Add 5" reaches
// Add, while Reset is not registered and gives the CallUnknownOperation case its failure.
LUMIROSE_COMPONENT(ScriptCounter, "ScriptCounter") {
    t.field("label", &ScriptCounter::label);
    t.op("Add", &ScriptCounter::Add);
}

LUMIROSE_COMPONENT(ScriptShowLater, "ScriptShowLater") {
    t.field("delay", &ScriptShowLater::delay);
    t.field("target", &ScriptShowLater::target);
}

namespace {

using Lines = std::vector<std::string>;

// The runner lives only inside Play, so whatever a test wants to check afterwards is copied out
// here.
struct Played {
    bool failed = false;
    std::string failure;
    int64_t frames = 0;
    int exitCode = 0;
};

class Scripts : public enginetest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // A fatal failure in SetUp keeps the test body from running, so no script is played on a
        // stage that did not load.
        ASSERT_TRUE(world().LoadSceneNow("ScriptStage"));
    }
    // Plays the lines as "stage.script" until the runner ends the run (or a frame limit is hit).
    Played Play(Lines lines, int maxFrames = 3000, const std::function<void(engine::ScriptRunner&)>& setUp = {}) {
        engine::ScriptRunner runner(*eng, std::move(lines), "stage.script");
        // Extra commands are registered before the first frame, so the script can use them from
        // its first line.
        if (setUp) setUp(runner);
        eng->SetAutomation([&runner] { runner.BeforeFrame(); });
        const int64_t start = engine::Time::frameCount();
        // A wait that gives up also needs its seconds of wall-clock time: frames go on past maxFrames
        // (for a few seconds at most) until the script has ended.
        const auto wallEnd = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        // Step comes last in the condition and normally ends the loop by returning false once the
        // run has quit: with the default 3000 frames, the TenFrames case still has to finish
        // within 12. The other two parts only bound a script that hangs.
        for (int i = 0; (i < maxFrames || (!runner.finished() && std::chrono::steady_clock::now() < wallEnd)) && eng->Step(); ++i) {
        }
        // The hook refers to the local runner, so it has to go before Play returns.
        eng->SetAutomation({});
        EXPECT_TRUE(runner.finished()) << "the script did not end";
        return {runner.failed(), runner.failure(), engine::Time::frameCount() - start, eng->exitCode()};
    }
    std::string CounterText() {
        auto* o = world().FindByPath("Canvas/Counter");
        return o ? o->GetComponent<engine::Text>()->text : "";
    }
};

// Layout checks pass for what is drawn on top and for boxes apart; "Name[k]" picks among namesakes.
TEST_F(Scripts, LayoutChecksPassForWhatIsOnTopAndApart) {
    // expect-top takes the place to touch and then the object that should receive it: a touch on
    // the label has to land on the button around it. Indexes start at 0, so Plus[0] is the first
    // and only Plus; the IndexPastTheLast case shows Plus[1] failing.
    auto run = Play({"frames 1", "expect-top Canvas/Plus/Label Canvas/Plus", "expect-top Canvas/Plus",
                     "expect-clear Canvas/Counter Canvas/Plus", "tap Canvas/Plus[0]/Label",
                     "expect-text Canvas/Counter Taps: 1"});
    EXPECT_FALSE(run.failed) << run.failure;
}

TEST_F(Scripts, TapsReachTheButtonAndTheNextLineSeesTheirEffect) {
    // One of the three taps goes to the label, so reaching 3 also shows that a tap on the child
    // counts for the button.
    auto run = Play({"frames 1", "tap Canvas/Plus", "expect-text Canvas/Counter Taps: 1", "tap Canvas/Plus/Label",
                     "tap Canvas/Plus", "expect-text Canvas/Counter Taps: 3"});
    EXPECT_FALSE(run.failed) << run.failure;
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(CounterText(), "Taps: 3");
}

// Lines that end the run: the failure names the script, the line (counting comments and blank lines)
// and what was wrong.
struct FailCase {
    // Becomes part of the test's name through the generator below, so it has to be unique and made
    // of letters, digits or underscores.
    const char* name;
    Lines lines;
    // Searched for inside the full message, so a case may leave out the script name and line.
    const char* failure;
};

class FailingScripts : public Scripts, public ::testing::WithParamInterface<FailCase> {};

TEST_P(FailingScripts, EndTheRunWithExitCodeOneNamingTheLine) {
    const auto& c = GetParam();
    auto run = Play(c.lines);
    EXPECT_TRUE(run.failed);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.failure.find(c.failure), std::string::npos) << run.failure;
    EXPECT_TRUE(Logged("script failed: " + run.failure));
}

INSTANTIATE_TEST_SUITE_P(
    Table, FailingScripts,
    ::testing::Values(
        FailCase{"WrongText", {"# the counter starts at zero", "frames 1", "", "expect-text Canvas/Counter Taps: 5"},
                 R"(stage.script:4: expect-text: Canvas/Counter shows "Taps: 0", expected "Taps: 5")"},
        FailCase{"TextOfNothing", {"expect-text Canvas/Nope Taps: 0"}, "stage.script:1: expect-text: no object at Canvas/Nope"},
        FailCase{"TextOfAnImage", {"expect-text Canvas/Hidden x"}, "stage.script:1: expect-text: Canvas/Hidden shows no text"},
        FailCase{"ActiveButInactive", {"expect-active Canvas/Hidden true"},
                 "stage.script:1: expect-active: Canvas/Hidden is inactive, expected active"},
        FailCase{"ActiveButMissing", {"expect-active Canvas/Gone true"}, "expect-active: Canvas/Gone is missing, expected active"},
        FailCase{"InactiveButActive", {"frames 1", "expect-active Canvas/Plus false"},
                 "stage.script:2: expect-active: Canvas/Plus is active, expected inactive"},
        FailCase{"ActiveWantsTrueOrFalse", {"expect-active Canvas/Plus yes"}, "expect-active wants true or false"},
        FailCase{"Exists", {"expect-exists Canvas/Plus", "expect-exists Canvas/Minus"}, "stage.script:2: expect-exists: no object at Canvas/Minus"},
        FailCase{"LogLine", {"tap Canvas/Plus", "expect-log counter now 2"}, R"(stage.script:2: expect-log: no log line contains "counter now 2")"},
        FailCase{"TapNothing", {"tap Canvas/Nope"}, "stage.script:1: tap: no active object at Canvas/Nope"},
        FailCase{"TopButCovered", {"frames 1", "expect-top Canvas/Plus Canvas/Counter"},
                 "stage.script:2: expect-top: a touch at Canvas/Plus lands on Canvas/Plus"},
        FailCase{"TopOfInactive", {"frames 1", "expect-top Canvas/Hidden"}, "expect-top: no active object at Canvas/Hidden"},
        FailCase{"ClearButOverlapping", {"frames 1", "expect-clear Canvas/Plus Canvas/Plus/Label"},
                 "stage.script:2: expect-clear: Canvas/Plus and Canvas/Plus/Label overlap by 240 x 90"},
        FailCase{"ClearOfInactive", {"expect-clear Canvas/Plus Canvas/Hidden"}, "expect-clear: no active object at Canvas/Hidden"},
        FailCase{"IndexPastTheLast", {"tap Canvas/Plus[1]"}, "tap: no active object at Canvas/Plus[1]"},
        FailCase{"TapInactive", {"tap Canvas/Hidden"}, "tap: no active object at Canvas/Hidden"},
        FailCase{"WaitForTimesOut", {"wait-for Canvas/Later/Nowhere 0.2"}, "stage.script:1: wait-for: Canvas/Later/Nowhere did not become active within"},
        FailCase{"UnknownCommand", {"frames 1", "jump Canvas/Plus"}, "stage.script:2: unknown command jump"},
        FailCase{"WaitWithoutSeconds", {"wait soon"}, "wait wants seconds"},
        FailCase{"FramesWithoutCount", {"frames many"}, "frames wants a count"},
        FailCase{"UnknownKey", {"key Hyper"}, "key: unknown key Hyper"},
        FailCase{"BadClock", {"clock tomorrow"}, "clock wants +DURATION"},
        FailCase{"BadClockUnit", {"clock +3w"}, "clock wants +DURATION"},
        FailCase{"ClockWithoutNumber", {"clock +.m"}, "clock wants +DURATION"},
        FailCase{"CallUnknownOperation", {"call Canvas/Counter ScriptCounter.Reset"}, "call: ScriptCounter has no operation Reset"},
        FailCase{"CallMissingComponent", {"call Canvas/Plus ScriptCounter.Add 1"}, "call: Canvas/Plus has no ScriptCounter"},
        FailCase{"ScreenshotWithoutFile", {"screenshot"}, "screenshot wants a file"},
        // Numbers no clock, counter or int can hold are errors of their line, not overflows.
        FailCase{"CallNumberBeyondAnInt", {"frames 1", "call Canvas/Counter ScriptCounter.Add 1e30"},
                 "stage.script:2: call: the number 1e30 is out of range"},
        FailCase{"CallNegativeBeyondAnInt", {"call Canvas/Counter ScriptCounter.Add -3000000000"},
                 "stage.script:1: call: the number -3000000000 is out of range"},
        FailCase{"ClockPastTheYear2262", {"clock +1000000d"}, "stage.script:1: clock: +1000000d goes past what the clock can hold"},
        FailCase{"ClockBeforeTheYear1677", {"clock -1000000d"}, "stage.script:1: clock: -1000000d goes past what the clock can hold"},
        FailCase{"ClockSetPastTheYear2262", {"clock 2300-01-01T00:00:00"},
                 "stage.script:1: clock: 2300-01-01T00:00:00 is past what the clock can hold"},
        FailCase{"WaitForever", {"wait inf"}, "stage.script:1: wait wants at most a day of seconds"},
        FailCase{"FramesBeyondADay", {"frames 2147483647"}, "stage.script:1: frames wants a count of at most 5184000"},
        FailCase{"FramesBeyondALongLong", {"frames 99999999999999999999"}, "stage.script:1: frames wants a count of at most 5184000"}),
    [](const auto& info) { return std::string(info.param.name); });

// The headless clock runs ahead of the wall clock as fast as frames can be stepped, while a server a
// script waits on answers in real time: a wait gives up only once its seconds have passed on both,
// and once the game's seconds are over it is held to the wall clock.
class GivingUp : public Scripts, public ::testing::WithParamInterface<const char*> {};

TEST_P(GivingUp, OnlyOnceItsSecondsHavePassedOnTheWallClockToo) {
    const auto start = std::chrono::steady_clock::now();
    auto run = Play({GetParam()});
    const double waited = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_TRUE(run.failed);
    EXPECT_GE(waited, 0.3);
    // 3 s is below the 5 s for which Play keeps an unfinished script going, so the wait has to
    // give up by itself.
    EXPECT_LT(waited, 3.0);
    EXPECT_GT(run.frames, 18) << "the game clock's 0.3 s alone would have ended it by frame 18";
    // ...and while it then waits for the wall clock, the game's clock runs no faster than it (an
    // offline bonus would otherwise fall into the middle of a script): 0.3 s, then real time.
    EXPECT_LE(run.frames, 18 + static_cast<int64_t>(waited * 60) + 3);
}

// Neither the object nor the log text ever turns up. The last word is the limit in seconds, so
// wait-log looks for "never said".
INSTANTIATE_TEST_SUITE_P(Waits, GivingUp, ::testing::Values("wait-for Canvas/Nowhere 0.3", "wait-log never said 0.3"));

// Commands that take time: how many frames the run lasts.
struct TimedCase {
    const char* name;
    Lines lines;
    int64_t minFrames, maxFrames;
};

class TimedScripts : public Scripts, public ::testing::WithParamInterface<TimedCase> {};

TEST_P(TimedScripts, LastAsLongAsTheyShould) {
    const auto& c = GetParam();
    auto run = Play(c.lines);
    EXPECT_FALSE(run.failed) << run.failure;
    EXPECT_GE(run.frames, c.minFrames);
    EXPECT_LE(run.frames, c.maxFrames);
}

// At 60 frames a second, 0.5 s is 30 frames and 2 s is 120; the upper bounds leave two frames for
// starting and ending. WaitFor is bounded by when the panel appears, not by its limit of 2 s,
// which would be 120 frames. ThreeTaps has five lines and needs at least five frames.
INSTANTIATE_TEST_SUITE_P(
    Table, TimedScripts,
    ::testing::Values(TimedCase{"WaitHalfASecond", {"wait 0.5"}, 30, 32}, TimedCase{"WaitTwoSeconds", {"wait 2"}, 120, 122},
                      TimedCase{"TenFrames", {"frames 10"}, 10, 12},
                      TimedCase{"WaitFor", {"expect-active Canvas/Later/Panel false", "wait-for Canvas/Later/Panel 2",
                                            "expect-active Canvas/Later/Panel true", "expect-text Canvas/Later/Panel 来了"},
                                30, 34},
                      TimedCase{"ThreeTaps", {"frames 1", "tap Canvas/Plus", "tap Canvas/Plus", "tap Canvas/Plus",
                                              "expect-text Canvas/Counter Taps: 3"},
                                5, 12}),
    [](const auto& info) { return std::string(info.param.name); });

// A command of the game's own, registered like the built-in ones: it keeps its state across the
// frames it waits, and its failure names its line.
class CountDown : public engine::ScriptCommand {
public:
    explicit CountDown(const std::string& args) : left_(std::stoi(args)) {}
    engine::CommandResult Step(engine::ScriptRunner&) override {
        if (left_ < 0) return engine::CommandResult::Fail("countdown: below zero");
        // The old value decides: "countdown 2" waits at 2 and at 1 and is done at 0. By then left_
        // is -1, so a command that has finished must not be stepped again.
        return left_-- > 0 ? engine::CommandResult::Wait() : engine::CommandResult::Done();
    }

private:
    int left_;
};

void RegisterCountDown(engine::ScriptRunner& r) {
    r.Register("countdown", [](const std::string& args) { return std::make_unique<CountDown>(args); });
}

TEST_F(Scripts, RegisteredCommandsWaitWithTheirOwnState) {
    auto run = Play({"countdown 20", "countdown 20"}, 3000, RegisterCountDown);
    EXPECT_FALSE(run.failed) << run.failure;
    // 20 waits for each of the two lines; the upper bound leaves one more frame per line for
    // finishing.
    EXPECT_GE(run.frames, 40);
    EXPECT_LE(run.frames, 42);
}

TEST_F(Scripts, RegisteredCommandsFailNamingTheLine) {
    auto bad = Play({"countdown 1", "countdown -1"}, 3000, RegisterCountDown);
    EXPECT_TRUE(bad.failed);
    EXPECT_EQ(bad.failure, "stage.script:2: countdown: below zero");
}

TEST_F(Scripts, CallReachesARegisteredOperationWithItsArgument) {
    auto run = Play({"call Canvas/Counter ScriptCounter.Add 5", "expect-text Canvas/Counter Taps: 5", "expect-log counter now 5"});
    EXPECT_FALSE(run.failed) << run.failure;
}

TEST_F(Scripts, ClockMovesTheDeviceClockOn) {
    const auto before = engine::DeviceClock::Now();
    auto run = Play({"clock +180m", "frames 1"});
    EXPECT_FALSE(run.failed) << run.failure;
    double moved = std::chrono::duration<double>(engine::DeviceClock::Now() - before).count();
    // 180 minutes are 10800 s; the clock also moves on by 1/60 s for each frame of the run, within
    // a tenth of a second.
    EXPECT_NEAR(moved, 180 * 60 + run.frames / 60.0, 0.1);
}

TEST_F(Scripts, ClockSetsTheDeviceClockToALocalTime) {
    std::tm eve{};
    // std::tm counts years from 1900 and months from 0, so 11 is December. A tm_isdst of -1 lets
    // mktime find out whether daylight saving applies.
    eve.tm_year = 2026 - 1900;
    eve.tm_mon = 11;
    eve.tm_mday = 24;
    eve.tm_hour = 9;
    eve.tm_min = 30;
    eve.tm_isdst = -1;
    // mktime reads the fields as local time, which is how the script's clock command takes a date
    // without a zone, so the test does not depend on the machine's time zone.
    const auto expected = std::chrono::system_clock::from_time_t(std::mktime(&eve));
    auto run = Play({"clock 2026-12-24T09:30:00"});
    EXPECT_FALSE(run.failed) << run.failure;
    EXPECT_NEAR(std::chrono::duration<double>(engine::DeviceClock::Now() - expected).count(), run.frames / 60.0, 0.1);
}

TEST_F(Scripts, ScreenshotWritesThePicture) {
    const auto file = data / "shots/stage.png";
    auto run = Play({"frames 1", "screenshot " + file.string()});
    EXPECT_FALSE(run.failed) << run.failure;
    enginetest::Screenshot shot(file);
    ASSERT_TRUE(shot.ok());
    EXPECT_EQ(shot.width(), 640);
    EXPECT_EQ(shot.height(), 1136);
    EXPECT_TRUE(enginetest::Near(shot.At(20, 20), {16, 16, 24})) << shot.At(20, 20);
    // x is 210 and y is 568: 10 pixels inside the left edge of the button, which spans 200 to 440,
    // and halfway down its 523 to 613.
    EXPECT_TRUE(enginetest::Near(shot.At(320 - 110, 568), {255, 111, 174})) << "the button's colour";
}

TEST_F(Scripts, DumpUiListsPathsActivityRectanglesComponentsAndTexts) {
    const auto file = data / "ui.txt";
    // Gives the hidden object a text with markup before the run, so the dump has one whose shown
    // form differs from its source.
    world().FindByPath("Canvas/Hidden")->AddComponent<engine::Text>()->text = "+0% <color=aqua><size=12>5%</size></color>";
    auto run = Play({"frames 1", "dump-ui " + file.string()});
    EXPECT_FALSE(run.failed) << run.failure;
    std::ifstream in(file);
    std::stringstream ss;
    ss << in.rdbuf();
    const std::string dump = ss.str();
    for (const char* want : {"Canvas [active] screen=(0,0,640,1136) {Image}",
                             "Canvas/Plus [active] screen=(200,523,240,90) {Image,Button}",
                             "Canvas/Plus/Label [active]", "text=\"加一\"",
                             "Canvas/Counter [active] screen=(120,200,400,60) {Text,ScriptCounter} text=\"Taps: 0\"",
                             "Canvas/Hidden [inactive]", "Canvas/Later/Panel [inactive]",
                             // markup: what shows follows the text
                             "text=\"+0% <color=aqua><size=12>5%</size></color>\" shown=\"+0% 5%\""})
        EXPECT_NE(dump.find(want), std::string::npos) << want << "\n" << dump;
    EXPECT_EQ(dump.find("text=\"Taps: 0\" shown="), std::string::npos) << "a plain text shows as it is";
}

TEST_F(Scripts, QuitEndsARunEarlyAndSuccessfully) {
    // The second line would fail if it were reached, so a successful result proves that quit
    // stopped the script.
    auto run = Play({"quit", "expect-text Canvas/Counter never"});
    EXPECT_FALSE(run.failed);
    EXPECT_EQ(run.exitCode, 0);
}

// The game binary itself: a script's failure is its exit code and a message naming the line.
struct Program {
    // Stays -1 when the game could not be started or was ended by a signal, which no expected code
    // matches.
    int exitCode = -1;
    std::string out, err;
};

std::string ReadAll(const std::filesystem::path& f) {
    std::ifstream in(f);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

Program RunGame(const std::vector<std::string>& args, const enginetest::TempDir& dir) {
    std::vector<std::string> full{LUMIROSE_BINARY};
    full.insert(full.end(), args.begin(), args.end());
    // posix_spawn wants a null-terminated array of mutable char pointers. These point into the
    // strings of full, which therefore must not change or go away before the call.
    std::vector<char*> argv;
    for (auto& a : full) argv.push_back(a.data());
    argv.push_back(nullptr);
    // Output goes to files rather than pipes, so the game cannot block on a full pipe while the
    // test sits in waitpid. A second run in the same folder overwrites them, but their contents
    // are already in the earlier Program.
    const auto outFile = dir / "stdout.txt", errFile = dir / "stderr.txt";
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 1, outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&files, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = 0;
    Program p;
    if (posix_spawn(&pid, full[0].c_str(), &files, nullptr, argv.data(), environ) == 0) {
        int status = 0;
        // Waits for the game to end, so that the files are complete before they are read.
        waitpid(pid, &status, 0);
        p.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    posix_spawn_file_actions_destroy(&files);
    p.out = ReadAll(outFile);
    p.err = ReadAll(errFile);
    return p;
}

TEST(GameBinaryScripts, ExitCodeSaysWhetherTheScriptPassed) {
    enginetest::TempDir dir("binary-script");
    const auto good = dir / "good.script", bad = dir / "bad.script";
    // The temporary stream closes at the end of the statement, so the script is on disk before the
    // game starts.
    std::ofstream(good) << "wait 0.1\ntap Canvas/StartButton\nexpect-text Canvas/Counter 点击次数: 1\n";
    std::ofstream(bad) << "# the counter starts at zero\nframes 1\nexpect-text Canvas/Counter 点击次数: 9\nexpect-text Canvas/Counter never reached\n";
    const std::vector<std::string> common{"--headless", "--scene", "DemoScene", "--data-dir", (dir / "data").string()};

    auto args = common;
    args.insert(args.end(), {"--script", good.string()});
    auto passed = RunGame(args, dir);
    EXPECT_EQ(passed.exitCode, 0) << passed.err;

    args = common;
    args.insert(args.end(), {"--script", bad.string()});
    auto failed = RunGame(args, dir);
    EXPECT_EQ(failed.exitCode, 1) << failed.err;
    EXPECT_NE(failed.err.find("script failed: bad.script:3: expect-text: Canvas/Counter shows \"点击次数: 0\", expected \"点击次数: 9\""),
              std::string::npos)
        << failed.err;
    EXPECT_EQ(failed.err.find("never reached"), std::string::npos) << "the run stops at the first failure";
}

TEST(GameBinaryScripts, DumpUiAfterARunPrintsTheTreeOfTheLastFrame) {
    enginetest::TempDir dir("binary-dump-ui");
    const auto script = dir / "tap.script";
    std::ofstream(script) << "wait 0.1\ntap Canvas/StartButton\n";
    const std::vector<std::string> common{"--headless", "--scene", "DemoScene", "--data-dir", (dir / "data").string(), "--dump-ui"};

    auto args = common;
    args.insert(args.end(), {"--frames", "120"});
    auto framed = RunGame(args, dir);
    EXPECT_EQ(framed.exitCode, 0) << framed.err;
    EXPECT_NE(framed.out.find("Canvas [active]"), std::string::npos) << framed.out;
    // The two leading spaces check the indentation: Counter sits one level below Canvas.
    EXPECT_NE(framed.out.find("  Canvas/Counter [active]"), std::string::npos) << framed.out;

    // After a script, the tree shows what the script left behind.
    args = common;
    args.insert(args.end(), {"--script", script.string()});
    auto scripted = RunGame(args, dir);
    EXPECT_EQ(scripted.exitCode, 0) << scripted.err;
    EXPECT_NE(scripted.out.find("text=\"点击次数: 1\""), std::string::npos) << scripted.out;
}

// The player's settings file can hold anything; the game still starts, on the boot scene, with one
// log line about what it left out.
TEST(GameBinaryScripts, DamagedPlayerSettingsNeverStopTheStart) {
    struct Case {
        const char* name;
        std::function<void(const std::filesystem::path&)> make;
        const char* logged;
    };
    const auto write = [](const char* text) {
        // Captures only the pointer, which stays valid because the texts below are string
        // literals.
        return [text](const std::filesystem::path& file) { std::ofstream(file) << text; };
    };
    // The pipe case matters because opening a FIFO for reading normally blocks until a writer
    // appears; a game that opened it unchecked would hang, and the test with it. The two scene
    // cases still start, on BootScene.
    const Case cases[] = {
        {"a folder", [](const std::filesystem::path& file) { std::filesystem::create_directories(file); }, "is a folder, not a file; ignored"},
        {"a pipe", [](const std::filesystem::path& file) { ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0); }, "is not a regular file; ignored"},
        {"not JSON", write("{\"startScene\": "), "is not a JSON object; ignored"},
        {"a scene that is not there", write(R"({"startScene": "NoSuchScene"})"), "startScene NoSuchScene could not be loaded; starting with BootScene"},
        {"a scene outside the resources", write(R"({"startScene": "../../../etc/passwd"})"), "could not be loaded; starting with BootScene"},
        {"the save's keys", write(R"({"prefs.privateKey": "", "prefs.integrityKeys": []})"), "may not set prefs.privateKey, prefs.integrityKeys"},
        {"a picture outside the resources", write(R"({"render.missingPicture": "/etc/passwd"})"), "render.missingPicture names no picture of the game's resources"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        enginetest::TempDir dir("binary-settings");
        // Creates only the parent folders; the last part of the path is left to make.
        std::filesystem::create_directories(dir / "config/lumirose");
        c.make(dir / "config/lumirose/settings.json");
        ::setenv("XDG_CONFIG_HOME", (dir / "config").c_str(), 1);
        // The game inherits XDG_CONFIG_HOME from this process and so finds the prepared file. The
        // variable is removed right afterwards, so later tests do not run with it.
        auto run = RunGame({"--headless", "--data-dir", (dir / "data").string(), "--frames", "30", "--log", (dir / "log.txt").string()}, dir);
        ::unsetenv("XDG_CONFIG_HOME");
        EXPECT_EQ(run.exitCode, 0) << run.err;
        const std::string log = ReadAll(dir / "log.txt");
        EXPECT_NE(log.find(c.logged), std::string::npos) << log.substr(0, 2000);
    }
}

TEST(GameBinaryScripts, BadCommandLinesAreErrorExits) {
    enginetest::TempDir dir("binary-missing");
    // none.script is never created. Exit code 2 stands for arguments that cannot be used, here and
    // for the seed below, and 3 for a scene that does not load; a script that fails gives 1.
    auto noScript = RunGame({"--headless", "--data-dir", (dir / "data").string(), "--script", (dir / "none.script").string()}, dir);
    EXPECT_EQ(noScript.exitCode, 2);
    EXPECT_NE(noScript.err.find("cannot read script"), std::string::npos) << noScript.err;
    auto noScene = RunGame({"--headless", "--data-dir", (dir / "data").string(), "--scene", "NoSuchScene", "--frames", "1"}, dir);
    EXPECT_EQ(noScene.exitCode, 3);
    EXPECT_NE(noScene.err.find("scene NoSuchScene could not be loaded"), std::string::npos) << noScene.err;
    auto badSeed = RunGame({"--headless", "--data-dir", (dir / "data").string(), "--seed", "lucky", "--frames", "1"}, dir);
    EXPECT_EQ(badSeed.exitCode, 2);
    EXPECT_NE(badSeed.err.find("--seed wants a number"), std::string::npos) << badSeed.err;
}

}  // namespace
