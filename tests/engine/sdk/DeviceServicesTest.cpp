// The vibrator and the URL opener.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "engine/sdk/SdkFixture.h"
#include "engine/Engine.h"
#include "engine/sdk/Sdk.h"
#include "engine/sdk/UrlOpener.h"
#include "engine/sdk/Vibrator.h"

using namespace engine;
using namespace engine::sdk;

namespace {

using DeviceServicesTest = sdktest::SdkTest;

TEST_F(DeviceServicesTest, VibratorRecordsEachLength) {
    Vibrator v(*eng);
    // 0 and -5 leave no entry and 60000 is cut to 10000, so the total is 15 + 300 + 10000 = 10315.
    for (int64_t ms : {15, 300, 0, -5, 60000}) v.Vibrate(ms);
    EXPECT_EQ(v.history(), (std::vector<int64_t>{15, 300, 10000})) << "nothing for 0 or less; very long ones are cut";
    EXPECT_EQ(v.totalMilliseconds(), 10315);
    EXPECT_FALSE(v.rumbling()) << "headless runs rumble no controller";
    // The setting is read at each call, so it silences a vibrator that already exists; the 30 is
    // not recorded.
    Settings::Set("vibrator.enabled", false);
    v.Vibrate(30);
    EXPECT_EQ(v.history().size(), 3u) << "a device without a vibrator";
}

TEST_F(DeviceServicesTest, OnlyWebAndMailAddressesOpen) {
    struct Case {
        const char* url;
        bool allowed;
    };
    // The scheme may be in capitals, but a web address needs a host after the slashes and a mail
    // address needs a recipient. Spaces, line breaks and a leading dash are refused, so that an
    // address cannot pass for further arguments or an option.
    const Case cases[] = {
        {"https://example.com/lumirose", true},
        {"HTTP://example.com", true},
        {"http://127.0.0.1:8080/form?a=1&b=2", true},
        {"mailto:support@example.com?subject=lumirose", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"market://details?id=com.brindlework.lumirose", false},
        {"https://", false},
        {"https:///path", false},
        {"mailto:", false},
        {"https://example.com/a b", false},
        {"https://example.com/\n--help", false},
        {"-https://example.com", false},
        {"", false},
    };
    UrlOpener opener(*eng);
    for (auto& c : cases) {
        SCOPED_TRACE(c.url);
        EXPECT_EQ(UrlOpener::IsAllowed(c.url), c.allowed);
        EXPECT_EQ(opener.Open(c.url), c.allowed);
    }
    // One entry for each allowed row; refused addresses are logged but not recorded.
    EXPECT_EQ(opener.opened().size(), 4u);
    EXPECT_TRUE(Logged("url opener: would open https://example.com/lumirose")) << "headless runs only log";
    EXPECT_TRUE(Logged("url opener: refused \"file:///etc/passwd\""));
}

TEST_F(DeviceServicesTest, TheOpenerGetsTheAddressAsOneArgument) {
    // A stand-in opener that writes down the arguments it was given, one per line.
    auto script = data.path() / "opener.sh";
    auto out = data.path() / "args.txt";
    {
        // The inner block closes the stream, so the script is complete on disk before it is
        // started.
        std::ofstream s(script);
        // The script appends one line per argument, so an address split in two would show up as
        // two lines.
        s << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\" >> '" << out.string() << "'; done\n";
    }
    std::filesystem::permissions(script, std::filesystem::perms::owner_all);
    Settings::Set("urlOpener.command", script.string());
    // The second argument turns on real launching, which headless runs otherwise leave out.
    UrlOpener opener(*eng, true);
    // Holds characters a shell would act on: & and ; end a command, $( ) and backquotes run one,
    // and ${IFS} stands in for the space that the address check refuses.
    const std::string url = "https://example.com/?q=$(touch${IFS}pwned);rm&x=`id`|y";
    ASSERT_TRUE(opener.Open(url));
    // The opener runs as a process of its own, so its output appears some time after Open has
    // returned.
    ASSERT_TRUE(FramesUntil([&] { return std::filesystem::exists(out) && std::filesystem::file_size(out) > 0; }));
    Frames(2);
    std::ifstream in(out);
    std::stringstream got;
    got << in.rdbuf();
    // The address and one line break: exactly one argument, unchanged, from exactly one start.
    EXPECT_EQ(got.str(), url + "\n");
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::current_path() / "pwned"));

    // The same opener picks up the new command, because the setting is read when an address is
    // opened.
    Settings::Set("urlOpener.command", (data.path() / "missing-opener").string());
    EXPECT_FALSE(opener.Open("https://example.com"));
    EXPECT_TRUE(Logged("url opener: cannot start"));
}

TEST_F(DeviceServicesTest, OnlyExistingFoldersOpenAsFileAddresses) {
    UrlOpener opener(*eng);
    // The name needs escaping: the space becomes %20, ; becomes %3B, $ becomes %24 and the
    // brackets %28 and %29.
    auto folder = data.path() / "save folder; $(id)";
    std::filesystem::create_directories(folder);
    // Folders have their own way in, since Open refuses file addresses. The path must exist and be
    // a folder, so a missing one and a plain file both fail below.
    ASSERT_TRUE(opener.OpenFolder(folder));
    ASSERT_EQ(opener.opened().size(), 1u);
    const std::string& url = opener.opened().back();
    EXPECT_EQ(url.rfind("file:///", 0), 0u);
    EXPECT_NE(url.find("save%20folder%3B%20%24%28id%29"), std::string::npos) << url;
    EXPECT_TRUE(UrlOpener::FolderUrl("/a b").find(' ') == std::string::npos);
    EXPECT_FALSE(opener.OpenFolder(data.path() / "missing"));
    auto file = data.path() / "plain.txt";
    std::ofstream(file) << "x";
    EXPECT_FALSE(opener.OpenFolder(file));
    EXPECT_EQ(opener.opened().size(), 1u);
}

TEST_F(DeviceServicesTest, EveryOpenTellsOnceWhetherSomethingOpenedIt) {
    // Stand-in openers: one that hands the address on, one that finds no program for it (as the
    // desktop's opener does on a machine without a browser), and one that cannot be started.
    auto writeOpener = [&](const std::string& name, int exitCode) {
        // The unnamed stream is closed at the end of its statement, before the script can be run.
        auto script = data.path() / name;
        std::ofstream(script) << "#!/bin/sh\nexit " << exitCode << "\n";
        std::filesystem::permissions(script, std::filesystem::perms::owner_all);
        return script.string();
    };
    struct Case {
        const char* name;
        std::string command;
        bool launch;
        const char* address;
        bool opened;
    };
    // A started opener is judged by its exit code: 0 means opened, 3 means not. A headless run
    // counts as opened although nothing is launched.
    const Case cases[] = {
        {"headless run", "", false, "https://example.com/form", true},
        {"opener succeeds", writeOpener("ok.sh", 0), true, "https://example.com/form", true},
        {"no browser", writeOpener("none.sh", 3), true, "https://example.com/form", false},
        {"opener missing", (data.path() / "missing-opener").string(), true, "https://example.com/form", false},
        {"address refused", "", true, "file:///etc/passwd", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.command.empty()) Settings::Set("urlOpener.command", c.command);
        UrlOpener opener(*eng, c.launch);
        std::vector<bool> told;
        opener.Open(c.address, [&told](bool opened) { told.push_back(opened); });
        ASSERT_TRUE(FramesUntil([&] { return !told.empty(); }));
        // Further frames after the first answer, in which a second one would show up.
        Frames(3);
        EXPECT_EQ(told, std::vector<bool>{c.opened}) << "told once";
    }
    std::vector<bool> folder;
    // No frame runs before the check, and the opener is a temporary that ends with this statement,
    // so the refusal has to be reported by then.
    UrlOpener(*eng).OpenFolder(data.path() / "missing", [&folder](bool opened) { folder.push_back(opened); });
    EXPECT_EQ(folder, std::vector<bool>{false}) << "a folder that is not there";
}

}  // namespace
