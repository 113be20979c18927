#pragma once

// The scenario script player: command rows run one after another from a label, with variables put
// into their arguments, waits that resume it (a time, a touch, a fade, a text, a tween) and saved
// "read" flags per label.
//
// Bad rows never stop the frame: a command the engine does not know, a row missing an argument it
// needs, or a row naming an undefined "$variable$" gets one log line naming the row and is skipped;
// a jump to a label that does not exist (or may no longer be played) ends the script. A script that
// loops without waiting runs at most MaxCommandsPerFrame rows per frame and goes on in the next.

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/core/Routine.h"
#include "framework/core/Singleton.h"
#include "framework/scripts/ScriptData.h"
#include "framework/scripts/ScriptEngineContainer.h"

namespace Client::Framework {

class ScriptEngine : public SceneSingleton<ScriptEngine> {
public:
    static constexpr int SCRIPT_ID_NONE = -1;
    static constexpr float FadeTime = 0.5f;
    static constexpr int MaxCommandsPerFrame = 2000;
    static constexpr const char* ReadedLabelKey = "ScriptEngineReadedLabel_";

    // Every command name a table may use. The puzzle-board ones have no effect here and are skipped.
    [[nodiscard]] static const std::vector<std::string>& CommandNames();

    // Sound and item services. The defaults play through the engine's audio ("Sounds/BGM/<name>",
    // "Sounds/SE/<name>") and log item grants; a game points them at its own managers.
    struct Services {
        std::function<void(const std::string& name)> playBgm;
        std::function<void()> stopBgm;
        std::function<void(const std::string& name)> playSe;
        std::function<void()> stopSe;
        // kind is "BGM" or "SE"; done is called once the clip is ready (or failed).
        std::function<void(const std::string& kind, const std::string& path, std::function<void()> done)> loadSound;
        // target "Inventory" is the gift inbox, anything else the owned items.
        std::function<void(int itemId, const std::string& target, int count)> addItem;
    };
    Services services;

    std::vector<ScriptData::Param> scripts;
    std::map<std::string, int> labels;
    int currentScriptID = SCRIPT_ID_NONE;
    std::function<void()> onEnded = [] {};
    engine::Handle<ScriptEngineContainer> scriptContainer;
    bool initialized = false;
    bool IsPause = false;

    ScriptEngine();

    // Remembers the container every time; the first time only, loads the variables and installs the rows.
    void Initialize(ScriptEngineContainer* container, const std::vector<ScriptData::Param>& commands,
                    const std::vector<ScriptData::Var>& vars);
    void Initialize() override { SceneSingleton<ScriptEngine>::Initialize(); }
    void SetScriptCommandMaster(const std::vector<ScriptData::Param>& commands);

    [[nodiscard]] std::vector<std::string> GetAllLabelList() const;
    // The label exists and has never been marked read.
    [[nodiscard]] bool IsExistLabel(const std::string& label) const;
    [[nodiscard]] bool HasLabel(const std::string& label) const { return labels.count(label) > 0; }
    [[nodiscard]] bool IsFinished() const { return currentScriptID == SCRIPT_ID_NONE; }
    // How often the label was marked read (saved).
    [[nodiscard]] static int ReadCount(const std::string& label);

    void Play(const std::string& label, std::function<void()> ended);
    // Goes on with the next row (when a script runs).
    void Finish();
    // Ends the running script as the End command does.
    void End();

    void Update() override;

    // Rows run since start (benchmarks and tests).
    [[nodiscard]] uint64_t executedCommands() const { return executed_; }
    // The row as the log shows it.
    [[nodiscard]] std::string Dump(int id) const;
    // Why the row would be skipped (unknown command, missing argument, undefined variable); "" when fine.
    [[nodiscard]] std::string RowProblem(const ScriptData::Param& row) const;

private:
    using Handler = void (ScriptEngine::*)(const ScriptData::Param&);
    void ExecuteFrom(int id);
    void Pump();
    void ExecuteRow(int id);
    void Continue();
    // A completion that arrives after the script ended or moved on is dropped.
    [[nodiscard]] std::function<void()> Resumer();
    void JumpTo(const std::string& label, int fromId);
    void RowError(int id, const std::string& message) const;
    [[nodiscard]] ScriptData::Param Substituted(const ScriptData::Param& row) const;
    void StopWait();
    void Wait(engine::Routine routine);
    ScriptEngineContainer* container() const { return scriptContainer.get(); }

    engine::Routine WaitTime(float seconds, std::function<void()> resume);
    engine::Routine WaitTouch(std::function<void()> resume);
    engine::Routine WaitFade(std::function<void()> resume);
    engine::Routine WaitFor(std::function<bool()> done, std::function<void()> resume);

    void CmdSceneLoad(const ScriptData::Param&);
    void CmdPlayLabel(const ScriptData::Param&);
    void CmdEnd(const ScriptData::Param&);
    void CmdExecFunction(const ScriptData::Param&);
    void CmdResourcePreLoad(const ScriptData::Param&);
    void CmdWait(const ScriptData::Param&);
    void CmdTouchWait(const ScriptData::Param&);
    void CmdTouchable(const ScriptData::Param&);
    void CmdClearFlag(const ScriptData::Param&);
    void CmdIsClearFlag(const ScriptData::Param&);
    void CmdAddItem(const ScriptData::Param&);
    void CmdFadeIn(const ScriptData::Param&);
    void CmdFadeOut(const ScriptData::Param&);
    void CmdBgm(const ScriptData::Param&);
    void CmdBgmFadeOut(const ScriptData::Param&);
    void CmdSE(const ScriptData::Param&);
    void CmdStopSE(const ScriptData::Param&);
    void CmdText(const ScriptData::Param&);
    void CmdHideText(const ScriptData::Param&);
    void CmdCreateBg(const ScriptData::Param&);
    void CmdHideBg(const ScriptData::Param&);
    void CmdCreateMaskBg(const ScriptData::Param&);
    void CmdHideMaskBg(const ScriptData::Param&);
    void CmdCreateObject(const ScriptData::Param&);
    void CmdDeleteObject(const ScriptData::Param&);
    void CmdDeleteAllObject(const ScriptData::Param&);
    void CmdMoveObject(const ScriptData::Param&);
    void CmdSetObject(const ScriptData::Param&);
    void CmdSetSkin(const ScriptData::Param&);
    void CmdAnimation(const ScriptData::Param&);
    void CmdNothing(const ScriptData::Param&);
    void CmdLoadSound(const ScriptData::Param&);
    void CmdStayEnd(const ScriptData::Param&);
    void CmdEternal(const ScriptData::Param&);
    void Fade(const ScriptData::Param& row, bool in);

    std::map<std::string, Handler> handlers_;
    int pending_ = SCRIPT_ID_NONE;
    bool pumping_ = false;
    int ranThisFrame_ = 0;
    int64_t frame_ = -1;
    bool capLogged_ = false;
    uint64_t token_ = 0;
    uint64_t executed_ = 0;
    engine::RoutineHandle wait_;
};

}  // namespace Client::Framework
