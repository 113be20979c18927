#pragma once
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace engine {

class Engine;

// Plays a test script against the running game, one command at a time between frames:
//   tap PATH | drag PATH DX DY | wait SECONDS | frames N | wait-for PATH [SECONDS] | wait-log TEXT [SECONDS]
//   expect-text PATH TEXT | expect-active PATH true|false | expect-exists PATH | expect-log TEXT
//   type TEXT | key NAME | clock SET|+DURATION | pause | resume | call PATH Type.Method [ARG]
//   screenshot FILE | dump-ui [FILE] | quit
// PATH is object names from the scene root ("Canvas/Footer/GachaTab"). The first failed expectation
// ends the run with exit code 1 and says which line failed.
class ScriptRunner {
public:
    ScriptRunner(Engine& engine, std::vector<std::string> lines, std::string name);
    static bool LoadFile(const std::filesystem::path& file, std::vector<std::string>& lines, std::string& error);
    // Called by the engine before each frame.
    void BeforeFrame();
    [[nodiscard]] bool finished() const { return finished_; }
    [[nodiscard]] bool failed() const { return failed_; }
    [[nodiscard]] const std::string& failure() const { return failure_; }
    // Extra commands the game adds (name → handler returning an error text, "" for success).
    using Command = std::function<std::string(const std::string& args)>;
    void AddCommand(const std::string& name, Command cmd);

    static std::string DumpUi(Engine& engine);

private:
    bool RunCommand(const std::string& line);  // false: wait, call again next frame
    void Fail(const std::string& message);

    Engine& engine_;
    std::vector<std::string> lines_;
    std::string name_;
    size_t next_ = 0;
    bool finished_ = false, failed_ = false;
    std::string failure_;
    // State of the command in progress.
    int waitFrames_ = 0;
    double waitUntil_ = -1;
    int tapPhase_ = 0;
    int dragStep_ = 0;
    float dragX_ = 0, dragY_ = 0, dragDx_ = 0, dragDy_ = 0;
    std::vector<std::string> log_;
    int logListener_ = 0;
    std::vector<std::pair<std::string, Command>> extra_;
public:
    ~ScriptRunner();
};

}  // namespace engine
