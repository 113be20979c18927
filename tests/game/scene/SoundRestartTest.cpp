// The player's sound settings and chosen music, set through the screens in one run of the game, are
// what the next run starts with.
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <fstream>

#include <nlohmann/json.hpp>

#include "framework/HeadlessGame.h"

namespace {
// The program's output is thrown away; the caller judges the run by its exit code alone.
int runGame(const std::string& args) {
    std::string cmd = "SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy '" + std::string(LUMIROSE_BINARY) + "' " + args + " >/dev/null 2>&1";
    return WEXITSTATUS(std::system(cmd.c_str()));
}
// Keeps standard output only. If the pipe can't be opened the result is empty, which the caller's
// parse turns into something that is not an array.
std::string capture(const std::string& args) {
    std::string out;
    FILE* p = ::popen(("'" + std::string(LUMIROSE_BINARY) + "' " + args).c_str(), "r");
    if (!p) return out;
    std::array<char, 4096> buf{};
    size_t n;
    while ((n = std::fread(buf.data(), 1, buf.size(), p)) > 0) out.append(buf.data(), n);
    ::pclose(p);
    return out;
}
}  // namespace

class SoundRestartTest : public HeadlessGame {};

TEST_F(SoundRestartTest, VolumesMuteAndMusicSurviveARestart) {
    auto game = dataDir / "game";
    // The literals join into one script, one command per line. Each tap is followed by a wait, so
    // that the next target has time to appear. The music is checked before the choice, so the
    // second run's different track can only come from the saved setting.
    std::ofstream(dataDir / "first.script")
        << kAnswerFirstRunToIdle
        << "wait 0.5\n"
           "expect-music Sounds/BGM/tw009\n"
           "call SoundManager SoundManager.SetBGMVolume 0.3\n"
           "call SoundManager SoundManager.SetSEVolume 0.8\n"
           "call SoundManager SoundManager.SetMute true\n"
           "tap Canvas/Header/Buttons/MenuButton\nwait 0.6\n"
           "tap SideButtons/MenuDialog/Frame/Scroll/Content/MenuButton6\nwait 0.5\n"
           "tap DialogManager/BGMSelectDialog/Frame/Scroll/Content/BGMButton1\nwait 0.5\n"
           "tap DialogManager/BGMSelectDialog/Confirm/Frame/YesButton\nwait 0.5\n"
           "expect-active DialogManager/BGMSelectDialog false\nquit\n";
    ASSERT_EQ(runGame("--headless --data-dir '" + game.string() + "' --script '" + (dataDir / "first.script").string() + "'"), 0);

    // This start answers no messages; it only waits for "Idle" and then expects no text dialog to
    // be open.
    std::ofstream(dataDir / "second.script") << "wait-log Idle 20\nwait 0.5\nexpect-music Sounds/BGM/yumekatari\n"
                                                "expect-active DialogManager/TextDialog false\nquit\n";
    ASSERT_EQ(runGame("--headless --data-dir '" + game.string() + "' --script '" + (dataDir / "second.script").string() + "'"), 0);

    // With exceptions off, bad text gives a discarded value, and the next line reports it as a
    // plain test failure.
    auto entries = nlohmann::json::parse(capture("--dump-prefs --data-dir '" + game.string() + "'"), nullptr, false);
    ASSERT_TRUE(entries.is_array());
    std::map<std::string, nlohmann::json> values;
    for (auto& e : entries) values[e["key"]] = e["value"];
    // Volumes are saved as whole percentages: 0.3 becomes 30 and 0.8 becomes 80. The script never
    // touches the voice volume, so it keeps its first-launch value of 50.
    EXPECT_EQ(values["SoundBGMVolume"], 30);
    EXPECT_EQ(values["SoundSEVolume"], 80);
    EXPECT_EQ(values["SoundVoiceVolume"], 50);
    EXPECT_EQ(values["SoundMute"], 1);
    EXPECT_EQ(values["SoundBGMIndex"], 1);
}
