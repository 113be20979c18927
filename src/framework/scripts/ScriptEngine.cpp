/*
 * Runs a scenario held as a flat list of command rows. Play finds a label and queues the row after
 * it; Pump takes the queued row, ExecuteRow checks it, fills in the variables and calls the
 * handler for its command. A handler either calls Continue, which queues the next row, or starts a
 * wait and leaves a callback that continues later. token_ goes up whenever a run starts or ends,
 * and callbacks compare it and the row number, so one left over from an earlier run does nothing.
 * Initialize has to load the rows before Play can find a label.
 */
#include "framework/scripts/ScriptEngine.h"

#include <algorithm>
#include <set>
#include <utility>

#include "engine/Engine.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/sdk/Sdk.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/EventSystem.h"
#include "framework/core/PlayerPrefsEx.h"
#include "framework/core/ResourceManager.h"
#include "framework/scene/SceneManager.h"
#include "framework/scripts/ScriptCharaContainer.h"
#include "framework/scripts/ScriptVar.h"

namespace Client::Framework {
namespace {

// SceneManager looks this up as the name of a direct child of its own object; without that child
// no fade starts.
constexpr const char* kFadeTransition = "ColorFadeTransition";

// True for as long as the press lasts, not just on its first frame; WaitTouch relies on that to
// wait for the release.
bool TouchHeld() { return engine::Input::GetMouseButton(0) || engine::Input::touchCount() > 0; }
// Return or Space goes on as a tap would, unless the keyboard focus is on a control (then the key
// presses that control).
bool KeyGoesOn() {
    auto* events = engine::EventSystem::Current();
    if (events && events->focused()) return false;
    return engine::Input::GetKeyDown(engine::Key::Enter) || engine::Input::GetKeyDown(engine::Key::Space);
}

// The arguments each command cannot do without (1..6 are arg1..arg6).
const std::map<std::string, std::vector<int>>& RequiredArgs() {
    // Checked on the row as written, before variables are replaced, so an argument holding just a
    // variable counts as given even if its value is empty. CreateMaskBg, for example, may leave
    // arg3 and arg4 out but not arg5 and arg6.
    static const std::map<std::string, std::vector<int>> required{
        {"SceneLoad", {1}},    {"PlayLabel", {1}},       {"ExecFunction", {1, 2}},
        {"Wait", {1}},         {"Touchable", {1}},       {"ClearFlag", {1}},
        {"IsClearFlag", {1}},  {"AddItem", {1}},         {"Bgm", {1}},
        {"SE", {1}},           {"CreateMaskBg", {5, 6}}, {"CreateObject", {1, 2}},
        {"DeleteObject", {1}}, {"MoveObject", {1}},      {"SetObject", {1}},
        {"SetSkin", {1, 2}},   {"Animation", {1, 2}},    {"LoadSound", {1, 2}},
        {"Text", {1}},
    };
    return required;
}

// Commands whose first argument is a name used as written.
bool KeepsArg1(const std::string& command) {
    // RowProblem and Substituted both ask this, so a $ in such a name is neither reported as an
    // undefined variable nor replaced.
    return command == "Bgm" || command == "SE" || command == "StopSE" || command == "LoadSound";
}

// The audio system of the engine the script engine runs on, asked at each call.
ScriptEngine::Services DefaultServices(const ScriptEngine& owner) {
    // Runs while the engine object is still being constructed, so only its address is taken here;
    // engine() is called when a service is used. The lambdas hold a plain pointer and must not
    // outlive the owner.
    const ScriptEngine* self = &owner;
    auto Audio = [self]() -> engine::AudioSystem* {
        return engine::sdk::ServiceOf<engine::AudioSystem>(self->engine());
    };
    ScriptEngine::Services s;
    s.playBgm = [Audio](const std::string& name) {
        auto* audio = Audio();
        if (!audio) return;
        auto clip = audio->LoadClip("Sounds/BGM/" + name);
        // A clip that can't be loaded leaves the music that is playing as it is.
        if (!clip) return;
        audio->music().loop = true;
        audio->CrossFadeMusic(clip, 0.5f);
    };
    s.stopBgm = [Audio] {
        if (auto* audio = Audio()) audio->music().Stop();
    };
    s.playSe = [Audio](const std::string& name) {
        auto* audio = Audio();
        if (!audio) return;
        if (auto clip = audio->LoadClip("Sounds/SE/" + name)) audio->effect(0).PlayOneShot(clip);
    };
    s.stopSe = [Audio] {
        auto* audio = Audio();
        if (!audio) return;
        for (int i = 0; i < audio->effectCount(); ++i) audio->effect(i).Stop();
    };
    // Puts the clip on its source without playing it. done is called even when there is no audio
    // system, no clip or another kind, because the script stands still on the LoadSound row until
    // then.
    s.loadSound = [Audio](const std::string& kind, const std::string& path, std::function<void()> done) {
        if (auto* audio = Audio()) {
            auto clip = audio->LoadClip(path);
            if (clip && kind == "BGM") audio->music().clip = clip;
            if (clip && kind == "SE") audio->effect(0).clip = clip;
        }
        done();
    };
    // Stands in until the game sets its own service: the item is logged, not given.
    s.addItem = [](int itemId, const std::string& target, int count) {
        engine::Log::Info("[ScriptEngine] AddItem(" + std::to_string(itemId) + ", " + target + ", " +
                          std::to_string(count) + "): no item service is set");
    };
    return s;
}

}  // namespace

const std::vector<std::string>& ScriptEngine::CommandNames() {
    // Names a row may use, compared letter by letter. A name listed here but absent from
    // handlers_, such as HideCell, passes RowProblem and is then skipped by ExecuteRow with its
    // own message. Label is not listed, since it marks a place and is never run.
    static const std::vector<std::string> names{
        "SceneLoad",
        "PlayLabel",
        "End",
        "ExecFunction",
        "ResourcePreLoad",
        "Wait",
        "TouchWait",
        "Touchable",
        "ClearFlag",
        "IsClearFlag",
        "AddItem",
        "FadeIn",
        "FadeOut",
        "Bgm",
        "BgmFadeOut",
        "SE",
        "StopSE",
        "Text",
        "HideText",
        "CreateBg",
        "HideBg",
        "CreateMaskBg",
        "HideMaskBg",
        "CreateObject",
        "DeleteObject",
        "DeleteAllObject",
        "MoveObject",
        "SetObject",
        "SetSkin",
        "Animation",
        "AnimationStop",
        "AnimationWait",
        "Equipment",
        "SelectDialog",
        "Dialog",
        "LoadSound",
        "StayEnd",
        "Eternal",
        "AllHideCell",
        "HideCell",
        "llSlidable",
        "SetSlidableCell",
        "WaitSlide",
        "WaitErace",
    };
    return names;
}

ScriptEngine::ScriptEngine() : services(DefaultServices(*this)) {
    // Commands mapped to CmdNothing are accepted silently and the script goes on to the next row.
    handlers_ = {
        {"SceneLoad", &ScriptEngine::CmdSceneLoad},
        {"PlayLabel", &ScriptEngine::CmdPlayLabel},
        {"End", &ScriptEngine::CmdEnd},
        {"ExecFunction", &ScriptEngine::CmdExecFunction},
        {"ResourcePreLoad", &ScriptEngine::CmdResourcePreLoad},
        {"Wait", &ScriptEngine::CmdWait},
        {"TouchWait", &ScriptEngine::CmdTouchWait},
        {"Touchable", &ScriptEngine::CmdTouchable},
        {"ClearFlag", &ScriptEngine::CmdClearFlag},
        {"IsClearFlag", &ScriptEngine::CmdIsClearFlag},
        {"AddItem", &ScriptEngine::CmdAddItem},
        {"FadeIn", &ScriptEngine::CmdFadeIn},
        {"FadeOut", &ScriptEngine::CmdFadeOut},
        {"Bgm", &ScriptEngine::CmdBgm},
        {"BgmFadeOut", &ScriptEngine::CmdBgmFadeOut},
        {"SE", &ScriptEngine::CmdSE},
        {"StopSE", &ScriptEngine::CmdStopSE},
        {"Text", &ScriptEngine::CmdText},
        {"HideText", &ScriptEngine::CmdHideText},
        {"CreateBg", &ScriptEngine::CmdCreateBg},
        {"HideBg", &ScriptEngine::CmdHideBg},
        {"CreateMaskBg", &ScriptEngine::CmdCreateMaskBg},
        {"HideMaskBg", &ScriptEngine::CmdHideMaskBg},
        {"CreateObject", &ScriptEngine::CmdCreateObject},
        {"DeleteObject", &ScriptEngine::CmdDeleteObject},
        {"DeleteAllObject", &ScriptEngine::CmdDeleteAllObject},
        {"MoveObject", &ScriptEngine::CmdMoveObject},
        {"SetObject", &ScriptEngine::CmdSetObject},
        {"SetSkin", &ScriptEngine::CmdSetSkin},
        {"Animation", &ScriptEngine::CmdAnimation},
        {"AnimationStop", &ScriptEngine::CmdNothing},
        {"AnimationWait", &ScriptEngine::CmdNothing},
        {"Equipment", &ScriptEngine::CmdNothing},
        {"SelectDialog", &ScriptEngine::CmdNothing},
        {"Dialog", &ScriptEngine::CmdNothing},
        {"LoadSound", &ScriptEngine::CmdLoadSound},
        {"StayEnd", &ScriptEngine::CmdStayEnd},
        {"Eternal", &ScriptEngine::CmdEternal},
    };
}

// The first call loads variables and rows. Later calls only change the container and initialize
// it; their commands and vars are ignored, so new rows have to go through SetScriptCommandMaster.
void ScriptEngine::Initialize(ScriptEngineContainer* c, const std::vector<ScriptData::Param>& commands,
                              const std::vector<ScriptData::Var>& vars) {
    scriptContainer = c ? c->handleAs<ScriptEngineContainer>() : engine::Handle<ScriptEngineContainer>();
    if (initialized) {
        if (c) c->Initialize(this);
        return;
    }
    Initialize();
    ScriptVar::Instance()->Load(vars);
    SetScriptCommandMaster(commands);
    initialized = true;
}

void ScriptEngine::SetScriptCommandMaster(const std::vector<ScriptData::Param>& commands) {
    scripts = commands;
    // With no current row, Continue and the callbacks of earlier rows do nothing.
    currentScriptID = SCRIPT_ID_NONE;
    // Each label maps to the index of its own row, so playing starts one further on. When two rows
    // carry the same label, the later one wins.
    labels.clear();
    for (size_t i = 0; i < scripts.size(); ++i)
        if (scripts[i].command == "Label") labels[scripts[i].arg1] = static_cast<int>(i);
    if (auto* c = container()) c->Initialize(this);
}

std::vector<std::string> ScriptEngine::GetAllLabelList() const {
    std::vector<std::string> out;
    for (const auto& [name, id] : labels) out.push_back(name);
    return out;
}

// Stricter than its name: the label must be in the script and its read count must be 0. Once
// ClearFlag has counted a label, Play and PlayLabel treat it as not found.
bool ScriptEngine::IsExistLabel(const std::string& label) const { return HasLabel(label) && ReadCount(label) == 0; }

// The count is kept in the player prefs under the label's name, so it doesn't depend on the loaded
// script; a label never counted gives 0.
int ScriptEngine::ReadCount(const std::string& label) {
    return PlayerPrefsEx::GetInt(std::string(ReadedLabelKey) + label, 0);
}

// Starts a new run at a label. A refused label leaves the present run untouched and ended
// uncalled. An accepted one replaces the present run, whose own end action is dropped without
// being called.
void ScriptEngine::Play(const std::string& label, std::function<void()> ended) {
    if (!IsExistLabel(label)) {
        engine::Log::Info("Label[" + label + "] is not found...");
        return;
    }
    StopWait();
    // Makes the callbacks of the previous run stale before the first new row can run.
    ++token_;
    capLogged_ = false;
    onEnded = ended ? std::move(ended) : std::function<void()>([] {});
    // A label at index 4 starts the run at row 5.
    ExecuteFrom(labels[label] + 1);
}

// Lets a caller outside push the script past the row it stands on, for example an Eternal row.
void ScriptEngine::Finish() { Continue(); }

// Ends the run and then calls its end action. The token goes up before the tweens are killed and
// the container ends, so a callback set off by either finds itself stale.
void ScriptEngine::End() {
    StopWait();
    ++token_;
    // This stops every tween of the engine, not just those MoveObject started.
    if (auto* e = engine()) e->tweens().KillAll();
    if (auto* c = container()) c->End();
    currentScriptID = SCRIPT_ID_NONE;
    pending_ = SCRIPT_ID_NONE;
    // Called last and through a copy: the end action may call Play, which replaces onEnded and
    // queues a row that the resets above would otherwise wipe out.
    auto ended = onEnded;
    if (ended) ended();
}

void ScriptEngine::Update() {
    // A row is still queued at this point when Pump stopped at the frame's limit.
    if (pending_ != SCRIPT_ID_NONE) Pump();
}

// --- running rows ---

void ScriptEngine::ExecuteFrom(int id) {
    pending_ = id;
    Pump();
}

void ScriptEngine::Pump() {
    // Handlers call Continue from inside the loop, which leads back here. Returning at once keeps
    // the stack flat, however many rows run without a wait.
    if (pumping_) return;  // the loop below picks the new row up
    pumping_ = true;
    while (pending_ != SCRIPT_ID_NONE) {
        // The count belongs to a frame, not to one call of Pump, so several resumes in the same
        // frame share the limit.
        if (engine::Time::frameCount() != frame_) {
            frame_ = engine::Time::frameCount();
            ranThisFrame_ = 0;
        }
        // Keeps a script that loops without a wait, such as a PlayLabel leading back to its own
        // label, from freezing the game. The warning comes once per Play.
        if (ranThisFrame_ >= MaxCommandsPerFrame) {
            if (!capLogged_) {
                capLogged_ = true;
                engine::Log::Warning("[ScriptEngine] " + std::to_string(MaxCommandsPerFrame) +
                                     " rows ran in one frame without a wait (at " + Dump(pending_) +
                                     "); the script goes on next frame");
            }
            break;  // Update resumes it
        }
        // Cleared before the row runs, because the handler queues its successor in pending_. If it
        // starts a wait instead, pending_ stays empty and the loop ends.
        int id = pending_;
        pending_ = SCRIPT_ID_NONE;
        ExecuteRow(id);
    }
    pumping_ = false;
}

void ScriptEngine::ExecuteRow(int id) {
    // Labels are stepped over and don't count towards the frame's limit: with labels at 4 and 5,
    // id 4 runs row 6.
    const int count = static_cast<int>(scripts.size());
    while (id >= 0 && id < count && scripts[static_cast<size_t>(id)].command == "Label") ++id;
    if (id < 0 || id >= count) {
        engine::Log::Warning("[ScriptEngine] the script ran past the last row without End; ended");
        End();
        return;
    }
    // Set before the checks and the handler, since Continue, Resumer and the error messages work
    // from the current row.
    currentScriptID = id;
    ++ranThisFrame_;
    ++executed_;
    const auto& raw = scripts[static_cast<size_t>(id)];
    // A faulty row is logged and skipped, so one mistake in the data doesn't stop the scenario. It
    // still counts towards the frame's limit.
    if (auto problem = RowProblem(raw); !problem.empty()) {
        RowError(id, problem);
        Continue();
        return;
    }
    auto h = handlers_.find(raw.command);
    if (h == handlers_.end()) {
        RowError(id, "command[" + raw.command + "] does nothing in this game; skipped");
        Continue();
        return;
    }
    // The handler gets its own copy, which stays valid even if an end action replaces scripts
    // while the handler runs.
    const ScriptData::Param row = Substituted(raw);
    (this->*(h->second))(row);
}

// Says why a row can't run, or gives an empty string when it can. The order is command name,
// required arguments, then variables, and the first failing check gives the message.
std::string ScriptEngine::RowProblem(const ScriptData::Param& row) const {
    if (row.command == "Label") return row.arg1.empty() ? "a label needs a name in arg1" : "";
    const auto& names = CommandNames();
    if (std::find(names.begin(), names.end(), row.command) == names.end())
        return "command[" + row.command + "]がありません; skipped";
    auto req = RequiredArgs().find(row.command);
    if (req != RequiredArgs().end())
        for (int n : req->second)
            if (row.arg(n).empty()) return "command[" + row.command + "] needs arg" + std::to_string(n) + "; skipped";
    auto* vars = ScriptVar::Instance();
    // A set names each variable once and in sorted order: $b$ in arg2 with $a$ and $b$ in the text
    // gives "$a$, $b$".
    std::set<std::string> undefined;
    for (int n = 1; n <= 6; ++n) {
        if (n == 1 && KeepsArg1(row.command)) continue;
        for (auto& name : vars->UndefinedNames(row.arg(n))) undefined.insert(name);
    }
    for (auto& name : vars->UndefinedNames(row.text)) undefined.insert(name);
    if (undefined.empty()) return "";
    std::string list;
    for (const auto& name : undefined) list += (list.empty() ? "$" : ", $") + name + "$";
    return "undefined variable " + list + "; skipped";
}

ScriptData::Param ScriptEngine::Substituted(const ScriptData::Param& row) const {
    auto* vars = ScriptVar::Instance();
    ScriptData::Param out = row;
    if (!KeepsArg1(row.command)) out.arg1 = vars->ReplaceString(row.arg1);
    out.arg2 = vars->ReplaceString(row.arg2);
    out.arg3 = vars->ReplaceString(row.arg3);
    out.arg4 = vars->ReplaceString(row.arg4);
    out.arg5 = vars->ReplaceString(row.arg5);
    out.arg6 = vars->ReplaceString(row.arg6);
    out.text = vars->ReplaceString(row.text);
    return out;
}

void ScriptEngine::Continue() {
    // After End or StayEnd there is no row to go on from, so a late call is ignored.
    if (currentScriptID == SCRIPT_ID_NONE) return;
    ExecuteFrom(currentScriptID + 1);
}

// Makes the callback that ends the current row's wait. It has to be made while that row is
// current, and works only while the same run still stands on it. The handle lets it notice that
// the engine component is gone.
std::function<void()> ScriptEngine::Resumer() {
    const uint64_t token = token_;
    const int id = currentScriptID;
    auto self = handleAs<ScriptEngine>();
    return [self, token, id] {
        auto* e = self.get();
        if (!e || e->token_ != token || e->currentScriptID != id) return;
        // The routine calling this is about to finish. Letting go of it first keeps a StopWait in
        // the following rows from stopping the routine they are running in.
        e->wait_ = {};
        e->Continue();
    };
}

// Used for the label a text answers with. Unlike PlayLabel it doesn't ask for the read count, so a
// label already counted can be jumped to.
void ScriptEngine::JumpTo(const std::string& label, int fromId) {
    auto it = labels.find(label);
    if (it == labels.end()) {
        RowError(fromId, "Label[" + label + "] is not found...; the script ends");
        End();
        return;
    }
    ExecuteFrom(it->second + 1);
}

// Writes a row for the log without its empty fields: row 3 with Wait and 2 gives "[3]
// command[Wait] arg1[2] ". Variables appear as written, not as their values.
std::string ScriptEngine::Dump(int id) const {
    std::string s = "[";
    s += std::to_string(id);
    s += "]";
    if (id < 0 || id >= static_cast<int>(scripts.size())) return s;
    const auto& r = scripts[static_cast<size_t>(id)];
    s += " command[";
    s += r.command;
    s += "] ";
    for (int n = 1; n <= 6; ++n)
        if (!r.arg(n).empty()) s += "arg" + std::to_string(n) + "[" + r.arg(n) + "] ";
    if (!r.text.empty()) s += "text[" + r.text + "] ";
    return s;
}

void ScriptEngine::RowError(int id, const std::string& message) const {
    // An index outside the script is reported with row id 0.
    const int rowId = id >= 0 && id < static_cast<int>(scripts.size()) ? scripts[static_cast<size_t>(id)].rowId : 0;
    engine::Log::Warning("[ScriptEngine] row id " + std::to_string(rowId) + " " + Dump(id) + message);
}

void ScriptEngine::StopWait() {
    wait_.Stop();
    wait_ = {};
}

// One wait at a time: starting a new one stops the old.
void ScriptEngine::Wait(engine::Routine routine) {
    StopWait();
    wait_ = StartRoutine(std::move(routine));
}

// The waits take their callbacks by value because a routine outlives the call that made it.
engine::Routine ScriptEngine::WaitTime(float seconds, std::function<void()> resume) {
    co_await engine::WaitSeconds{seconds};
    resume();
}

engine::Routine ScriptEngine::WaitTouch(std::function<void()> resume) {
    // Lets the current frame pass, so the key press that brought the script here isn't taken as
    // the answer to this wait as well.
    co_await engine::NextFrame{};
    bool byKey = false;
    co_await engine::WaitUntil{[&byKey] {
        byKey = KeyGoesOn();
        return byKey || TouchHeld();
    }};
    // A tap counts when it is released, a key as soon as it is pressed.
    if (!byKey) co_await engine::WaitWhile{[] { return TouchHeld(); }};
    // One more frame keeps the rows that follow out of the frame in which the tap or key was seen.
    co_await engine::NextFrame{};
    resume();
}

engine::Routine ScriptEngine::WaitFade(std::function<void()> resume) {
    co_await engine::NextFrame{};
    // If no transition was found, IsFading is false and the script goes on after the first frame.
    co_await engine::WaitWhile{[] { return SceneManager::Instance()->IsFading(); }};
    resume();
}

engine::Routine ScriptEngine::WaitFor(std::function<bool()> done, std::function<void()> resume) {
    co_await engine::WaitUntil{std::move(done)};
    resume();
}

// --- commands ---

void ScriptEngine::CmdSceneLoad(const ScriptData::Param& row) {
    const std::string scene = row.arg1;
    // The run is over, and its end action has been called, before the fade to the new scene
    // starts.
    End();
    SceneManager::Instance()->Load(scene, FadeTime, kFadeTransition);
}

void ScriptEngine::CmdPlayLabel(const ScriptData::Param& row) {
    // From a row the label is played with the end action of the script that is running.
    if (!IsExistLabel(row.arg1)) {
        // A label that was already counted as read ends up here too.
        RowError(currentScriptID, "Label[" + row.arg1 + "] is not found...; the script ends");
        End();
        return;
    }
    // token_ and onEnded stay as they are, because this is still the same run.
    ExecuteFrom(labels[row.arg1] + 1);
}

void ScriptEngine::CmdEnd(const ScriptData::Param&) { End(); }

void ScriptEngine::CmdExecFunction(const ScriptData::Param& row) {
    // Objects of the script come before objects of the same name elsewhere in the world. When
    // neither has it, the row passes without a message.
    engine::SceneObject* obj = container() ? container()->FindObject(row.arg1) : nullptr;
    if (!obj)
        if (auto* w = world()) obj = w->FindByName(row.arg1);
    if (obj) {
        bool sent = false;
        // Every component is offered the operation; one that accepts it is enough to avoid the
        // error.
        for (const auto& c : obj->components())
            if (c && engine::InvokeOperation(*c, row.arg2, engine::CallArg{})) sent = true;
        if (!sent) RowError(currentScriptID, "no component of " + row.arg1 + " has " + row.arg2);
    }
    Continue();
}

void ScriptEngine::CmdResourcePreLoad(const ScriptData::Param&) {
    std::vector<std::string> templates, sheets;
    // Looks ahead from this row to the first End, or to the last row, in the order written; jumps
    // aren't followed. Variables are replaced with the values they have now.
    for (size_t i = static_cast<size_t>(currentScriptID) + 1; i < scripts.size(); ++i) {
        const auto& r = scripts[i];
        if (r.command == "End") break;
        if (r.command == "CreateObject" && !r.arg2.empty())
            templates.push_back(ScriptVar::Instance()->ReplaceString(r.arg2));
        // arg2 goes in front of arg1: "room" in arg1 and "Bg/" in arg2 give "Bg/room".
        if (r.command == "CreateBg" && !r.arg1.empty())
            sheets.push_back(ScriptVar::Instance()->ReplaceString(r.arg2) +
                             ScriptVar::Instance()->ReplaceString(r.arg1));
    }
    if (templates.empty() && sheets.empty()) {
        Continue();
        return;
    }
    auto* rm = ResourceManager::Instance();
    if (!templates.empty()) rm->LoadTemplates(templates);
    if (!sheets.empty()) rm->LoadSpriteSheets(sheets);
    // Shown before the callback is handed over, so that the hiding comes second even if the
    // callback is called at once.
    if (auto* c = container()) c->ShowLoading(true);
    auto resume = Resumer();
    auto self = handleAs<ScriptEngine>();
    // The loading display is hidden even when the run has ended meanwhile; resume then decides by
    // itself whether the script goes on.
    rm->ResourcesLoaded([self, resume] {
        if (auto* e = self.get())
            if (auto* c = e->container()) c->ShowLoading(false);
        resume();
    });
}

void ScriptEngine::CmdWait(const ScriptData::Param& row) {
    float seconds = ScriptVar::Instance()->FloatParse(row.arg1);
    // Zero or less goes on within the same frame, without starting a routine.
    if (seconds <= 0) {
        Continue();
        return;
    }
    Wait(WaitTime(seconds, Resumer()));
}

void ScriptEngine::CmdTouchWait(const ScriptData::Param&) { Wait(WaitTouch(Resumer())); }

void ScriptEngine::CmdTouchable(const ScriptData::Param& row) {
    // The number is reversed: 0 turns touch on, any other value turns it off.
    if (auto* c = container()) c->SetTouchable(ScriptVar::Instance()->IntParse(row.arg1) == 0);
    Continue();
}

void ScriptEngine::CmdClearFlag(const ScriptData::Param& row) {
    const std::string key = std::string(ReadedLabelKey) + row.arg1;
    // Raises the label's read count by one; from the first time on, IsExistLabel refuses the
    // label.
    PlayerPrefsEx::SetInt(key, PlayerPrefsEx::GetInt(key, 0) + 1);
    Continue();
}

void ScriptEngine::CmdIsClearFlag(const ScriptData::Param& row) {
    // The script goes past this row only if the label has been counted at least once.
    if (ReadCount(row.arg1) == 0) {
        End();
        return;
    }
    Continue();
}

void ScriptEngine::CmdAddItem(const ScriptData::Param& row) {
    auto* vars = ScriptVar::Instance();
    // Without arg3 one item is added.
    int count = row.arg3.empty() ? 1 : vars->IntParse(row.arg3);
    if (services.addItem) services.addItem(vars->IntParse(row.arg1), row.arg2, count);
    Continue();
}

// An empty arg1 means the usual FadeTime. The script waits for the fade unless arg2 is exactly
// "1", in which case the next rows run while it goes on.
void ScriptEngine::Fade(const ScriptData::Param& row, bool in) {
    float seconds = row.arg1.empty() ? FadeTime : ScriptVar::Instance()->FloatParse(row.arg1);
    auto* sm = SceneManager::Instance();
    if (in)
        sm->FadeIn(seconds, kFadeTransition);
    else
        sm->FadeOut(seconds, kFadeTransition);
    if (row.arg2 == "1") {
        Continue();
        return;
    }
    Wait(WaitFade(Resumer()));
}

void ScriptEngine::CmdFadeIn(const ScriptData::Param& row) { Fade(row, true); }
void ScriptEngine::CmdFadeOut(const ScriptData::Param& row) { Fade(row, false); }

void ScriptEngine::CmdBgm(const ScriptData::Param& row) {
    if (services.playBgm) services.playBgm(row.arg1);
    Continue();
}
void ScriptEngine::CmdBgmFadeOut(const ScriptData::Param&) {
    // The default service stops the music at once.
    if (services.stopBgm) services.stopBgm();
    Continue();
}
void ScriptEngine::CmdSE(const ScriptData::Param& row) {
    if (services.playSe) services.playSe(row.arg1);
    Continue();
}
void ScriptEngine::CmdStopSE(const ScriptData::Param&) {
    if (services.stopSe) services.stopSe();
    Continue();
}

void ScriptEngine::CmdText(const ScriptData::Param& row) {
    auto* c = container();
    if (!c) return;  // nothing to show it: the base answer, never done
    const uint64_t token = token_;
    const int id = currentScriptID;
    auto self = handleAs<ScriptEngine>();
    // Does the same check as Resumer, but needs the answer: an empty label goes on to the next
    // row, any other jumps there.
    c->Text(row, [self, token, id](const ScriptEngineContainer::TextResult& result) {
        auto* e = self.get();
        if (!e || e->token_ != token || e->currentScriptID != id) return;
        if (result.label.empty())
            e->Continue();
        else
            e->JumpTo(result.label, id);
    });
}

void ScriptEngine::CmdHideText(const ScriptData::Param&) {
    if (auto* c = container()) c->HideText();
    Continue();
}
void ScriptEngine::CmdCreateBg(const ScriptData::Param& row) {
    if (auto* c = container()) c->CreateBg(row.arg1, row.arg2);
    Continue();
}
void ScriptEngine::CmdHideBg(const ScriptData::Param&) {
    if (auto* c = container()) c->HideBg();
    Continue();
}
void ScriptEngine::CmdCreateMaskBg(const ScriptData::Param& row) {
    // arg3 and arg4 may be empty, as RequiredArgs asks for just arg5 and arg6.
    auto* v = ScriptVar::Instance();
    if (auto* c = container())
        c->CreateMaskBg(v->FloatParse(row.arg3), v->FloatParse(row.arg4), v->FloatParse(row.arg5),
                        v->FloatParse(row.arg6));
    Continue();
}
void ScriptEngine::CmdHideMaskBg(const ScriptData::Param&) {
    if (auto* c = container()) c->HideMaskBg();
    Continue();
}

void ScriptEngine::CmdCreateObject(const ScriptData::Param& row) {
    auto* c = container();
    if (!c || !c->CreateObject(row.arg1, row.arg2)) {
        RowError(currentScriptID,
                 "[ScriptEngine] CreateObject(" + row.arg1 + "): template " + row.arg2 + " is not loaded");
        Continue();
        return;
    }
    // Places the new object from arg3 to arg6 of the same row. CmdSetObject also continues the
    // script, so this must not do it again.
    CmdSetObject(row);
}

void ScriptEngine::CmdDeleteObject(const ScriptData::Param& row) {
    if (!container() || !container()->DeleteObject(row.arg1))
        engine::Log::Warning("[ScriptEngine] DeleteObject(" + row.arg1 + ")がありません");
    Continue();
}

void ScriptEngine::CmdDeleteAllObject(const ScriptData::Param&) {
    if (auto* c = container()) c->DeleteAllObject();
    Continue();
}

// Moves an object to arg3, arg4 over arg5 seconds. With "MovedWait" in arg6 the script stands
// still until the tween completes; otherwise the next row runs while the object moves.
void ScriptEngine::CmdMoveObject(const ScriptData::Param& row) {
    auto* obj = container() ? container()->FindObject(row.arg1) : nullptr;
    if (!obj) {
        engine::Log::Warning("[ScriptEngine] MoveObject(" + row.arg1 + ")がありません");
        Continue();
        return;
    }
    auto* v = ScriptVar::Instance();
    const engine::Vec2 to{v->FloatParse(row.arg3), v->FloatParse(row.arg4)};
    const float seconds = v->FloatParse(row.arg5);
    const bool wait = row.arg6 == "MovedWait";
    // Without a duration the object is put in place at once, and there is nothing to wait for.
    if (seconds <= 0) {
        obj->rect().anchoredPosition = to;
        Continue();
        return;
    }
    auto tween = engine::Tween::AnchorMoveTo(obj, to, seconds);
    // The callback is attached before Play, so the completion can't be missed.
    if (wait) {
        auto resume = Resumer();
        tween.OnComplete([resume] { resume(); });
    }
    tween.Play();
    if (!wait) Continue();
}

void ScriptEngine::CmdSetObject(const ScriptData::Param& row) {
    auto* v = ScriptVar::Instance();
    // An empty arg6 means full size, 1, rather than whatever an empty text parses to.
    const float scale = row.arg6.empty() ? 1.0f : v->FloatParse(row.arg6);
    if (!container() || !container()->SetObject(row.arg1, v->FloatParse(row.arg3), v->FloatParse(row.arg4),
                                                v->FloatParse(row.arg5), scale))
        engine::Log::Warning("[ScriptEngine] SetObject(" + row.arg1 + ")がありません");
    Continue();
}

void ScriptEngine::CmdSetSkin(const ScriptData::Param& row) {
    // The object needs a ScriptCharaContainer to take a skin; without one, or without the object,
    // the row is logged and passed over.
    auto* obj = container() ? container()->FindObject(row.arg1) : nullptr;
    if (!obj)
        engine::Log::Warning("[ScriptEngine] SetSkin(" + row.arg1 + ")がありません");
    else if (auto* chara = obj->GetComponent<ScriptCharaContainer>())
        chara->SetSkin(row.arg2);
    else
        engine::Log::Warning("[ScriptEngine] Animation(" + row.arg1 + ")はアニメーションを設定できません");
    Continue();
}

void ScriptEngine::CmdAnimation(const ScriptData::Param& row) {
    auto* obj = container() ? container()->FindObject(row.arg1) : nullptr;
    auto* chara = obj ? obj->GetComponent<ScriptCharaContainer>() : nullptr;
    if (!obj)
        engine::Log::Warning("[ScriptEngine] Animation(" + row.arg1 + ")がありません");
    else if (!chara)
        engine::Log::Warning("[ScriptEngine] Animation(" + row.arg1 + ")はアニメーションを設定できません");
    const bool loop = row.arg4 == "loop";
    const float speed = row.arg3.empty() ? 1.0f : ScriptVar::Instance()->FloatParse(row.arg3);
    // A missing object or component was logged above, so only an unknown clip name is reported
    // here.
    if (!chara || !chara->PlayAnimation(row.arg2, speed, loop)) {
        if (chara) RowError(currentScriptID, "no animation " + row.arg2 + " on " + row.arg1);
        Continue();
        return;
    }
    // A looping clip is never waited for, since it has no end to wait for.
    if (row.arg6 == "MovedWait" && !loop) {
        auto handle = chara->handleAs<ScriptCharaContainer>();
        // A character deleted while it plays counts as finished; otherwise the script would wait
        // on it forever.
        Wait(WaitFor([handle] { return !handle.get() || !handle.get()->IsPlaying(); }, Resumer()));
        return;
    }
    Continue();
}

void ScriptEngine::CmdNothing(const ScriptData::Param&) { Continue(); }

void ScriptEngine::CmdLoadSound(const ScriptData::Param& row) {
    if (!services.loadSound) {
        Continue();
        return;
    }
    // The service has to call the callback it gets, since nothing else here continues the script.
    services.loadSound(row.arg1, row.arg2, Resumer());
}

// Ends the run like End, but leaves the tweens and the container alone, so what is on the screen
// stays there. pending_ is already empty, as Pump cleared it before this row.
void ScriptEngine::CmdStayEnd(const ScriptData::Param&) {
    StopWait();
    ++token_;
    currentScriptID = SCRIPT_ID_NONE;
    auto ended = onEnded;
    if (ended) ended();
}

// Holds the script on this row: no wait and no end action, until Finish, End or a new Play.
void ScriptEngine::CmdEternal(const ScriptData::Param&) {}

const std::string& ScriptData::Param::arg(int n) const {
    // Static, because arg returns a reference, which has to stay valid for a number outside 1 to 6
    // too.
    static const std::string none;
    switch (n) {
        case 1:
            return arg1;
        case 2:
            return arg2;
        case 3:
            return arg3;
        case 4:
            return arg4;
        case 5:
            return arg5;
        case 6:
            return arg6;
        default:
            return none;
    }
}

LUMIROSE_COMPONENT(ScriptEngine, "ScriptEngine") { t.base<SystemBehaviour>(); }

}  // namespace Client::Framework
