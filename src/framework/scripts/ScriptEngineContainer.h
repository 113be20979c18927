#pragma once

// The scene side of the script engine: where backgrounds, masks, script objects and texts appear.
// The base keeps the script objects; a scene derives from it for its own windows and backgrounds.

#include <functional>
#include <map>
#include <string>

#include "engine/core/Handle.h"
#include "engine/core/SceneObject.h"
#include "framework/core/SystemBehaviour.h"
#include "framework/scripts/ScriptData.h"

namespace Client::Framework {

class ScriptEngine;

class ScriptEngineContainer : public SystemBehaviour {
public:
    // What a text window answers when it is done: an empty label continues with the next row, a label
    // continues after that label (a choice).
    struct TextResult {
        std::string label;
    };
    using TextDone = std::function<void(const TextResult&)>;

    engine::Handle<engine::SceneObject> objectRoot;
    engine::Handle<engine::SceneObject> arrowObject;
    std::map<std::string, engine::Handle<engine::SceneObject>> objectDict;

    // Called by the engine when it installs a table; `engine` answers read flags for choice windows.
    virtual void Initialize(ScriptEngine* engine);
    void Initialize() override { Initialize(nullptr); }

    virtual void CreateBg(const std::string& spriteName, const std::string& sheetPath) {}
    virtual void HideBg() {}
    virtual void CreateMaskBg(float x, float y, float w, float h) {}
    virtual void HideMaskBg() {}
    // Makes an object from a loaded template and registers it under the name; false when the template
    // is not loaded. A name already in use is replaced.
    virtual bool CreateObject(const std::string& name, const std::string& templatePath);
    virtual bool DeleteObject(const std::string& name);
    virtual void DeleteAllObject();
    // Anchored position, scale (a negative x mirrors) and depth (deeper objects are drawn behind).
    virtual bool SetObject(const std::string& name, float x, float y, float depth, float scale);
    [[nodiscard]] engine::SceneObject* FindObject(const std::string& name) const;
    virtual void SetSkin(const std::string& name, const std::string& skin) {}
    virtual void Animation() {}
    virtual void AnimationStop() {}
    virtual void AnimationWait() {}
    virtual void Equipment() {}
    // Shows a text row; calls done when the window is finished with it. The base shows nothing and is
    // never done.
    virtual void Text(const ScriptData::Param& row, TextDone done) {}
    virtual void HideText() {}
    // The script ended: the base removes every script object.
    virtual void End();
    virtual void SetTouchable(bool touchable) {}
    virtual void ShowLoading(bool show) {}

protected:
    ScriptEngine* engine_ = nullptr;

private:
    void SortByDepth();
    std::map<const engine::SceneObject*, float> depth_;
};

}  // namespace Client::Framework
