// The automation script runner: any script plays for a bounded number of frames and ends, fails
// with a line-numbered error or keeps waiting, without crashing. Commands that write files are left
// out, so a fuzzed script cannot write where it likes.
#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "engine/automation/ScriptRunner.h"
#include "engine/core/World.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto& engine = lumirose::fuzz::HeadlessEngine();
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line) && lines.size() < 64;) {
        // The runner trims every kind of white space, so the command word is found the same way.
        const auto space = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
        auto begin = std::find_if_not(line.begin(), line.end(), space);
        const std::string word(begin, std::find_if(begin, line.end(), space));
        if (word.find("screenshot") != std::string::npos || word.find("dump-ui") != std::string::npos ||
            word.find("quit") != std::string::npos)
            continue;
        lines.push_back(line);
    }
    static bool sceneLoaded = engine.world().LoadSceneNow("DemoScene");
    (void)sceneLoaded;
    engine::ScriptRunner runner(engine, std::move(lines), "fuzz.script");
    for (int frame = 0; frame < 120 && !runner.finished(); ++frame) {
        runner.BeforeFrame();
        engine.Step();
    }
    if (runner.failed() && runner.failure().empty()) std::abort();
    engine.world().SetPaused(false);
    return 0;
}
