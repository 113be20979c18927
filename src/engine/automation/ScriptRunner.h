#pragma once
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Engine;
class ScriptRunner;

// What a command answers each frame: done (go on with the next line), wait (ask again next frame) or
// fail (end the run, naming the line).
struct CommandResult {
    enum class State { Done, Wait, Fail };
    State state = State::Done;
    std::string error;
    static CommandResult Done() { return {}; }
    static CommandResult Wait() { return {State::Wait, {}}; }
    static CommandResult Fail(std::string message) { return {State::Fail, std::move(message)}; }
};

// One line of a script being played. Made when its line is reached, with the line's arguments; it
// keeps whatever it needs between frames, and is dropped once it answers done or fail.
class ScriptCommand {
public:
    virtual ~ScriptCommand() = default;
    virtual CommandResult Step(ScriptRunner& runner) = 0;
};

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
    ~ScriptRunner();
    ScriptRunner(const ScriptRunner&) = delete;
    ScriptRunner& operator=(const ScriptRunner&) = delete;

    static bool LoadFile(const std::filesystem::path& file, std::vector<std::string>& lines, std::string& error);
    // Called by the engine before each frame.
    void BeforeFrame();
    [[nodiscard]] bool finished() const { return finished_; }
    [[nodiscard]] bool failed() const { return failed_; }
    [[nodiscard]] const std::string& failure() const { return failure_; }

    // The command table. Built-in commands are registered the same way as the game's extra ones; a
    // later registration of a name replaces the earlier one.
    using CommandFactory = std::function<std::unique_ptr<ScriptCommand>(const std::string& args)>;
    void Register(const std::string& name, CommandFactory make);
    // A command that finishes on the frame it starts (handler returning an error text, "" for success).
    using Command = std::function<std::string(const std::string& args)>;
    void AddCommand(const std::string& name, Command cmd);

    // For commands: the running game, the log lines seen so far, and ending the run early.
    Engine& engine() { return engine_; }
    [[nodiscard]] const std::vector<std::string>& logLines() const { return log_; }
    void Finish();

    static std::string DumpUi(Engine& engine);

private:
    void RegisterBuiltIns();
    void Fail(const std::string& message);

    Engine& engine_;
    std::vector<std::string> lines_;
    std::string name_;
    size_t next_ = 0;
    bool finished_ = false, failed_ = false;
    std::string failure_;
    std::map<std::string, CommandFactory> commands_;
    std::unique_ptr<ScriptCommand> current_;  // the command of line next_, while it waits
    std::vector<std::string> log_;
    int logListener_ = 0;
};

}  // namespace engine
