#pragma once
// A component that writes every lifecycle callback it receives into the journal, and can run a test's
// own code from any of them.
#include <functional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/EngineFixture.h"

namespace enginetest {

class Recorder : public engine::Component {
public:
    Recorder() = default;
    explicit Recorder(std::string t) : tag(std::move(t)) {}

    std::string tag = "r";
    std::function<void(Recorder&)> onAwake, onStart, onUpdate, onLateUpdate, onDestroy;

    void Awake() override { Note("Awake"); if (onAwake) onAwake(*this); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); if (onStart) onStart(*this); }
    void Update() override { Note("Update"); if (onUpdate) onUpdate(*this); }
    void LateUpdate() override { Note("LateUpdate"); if (onLateUpdate) onLateUpdate(*this); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); if (onDestroy) onDestroy(*this); }
    void Note(const std::string& what) { Journal().push_back(tag + "." + what); }
};

// The journal lines since the last call, then empties it.
inline std::vector<std::string> TakeJournal() {
    auto out = std::move(Journal());
    Journal().clear();
    return out;
}

}  // namespace enginetest
