/*
 * Plays named sprite clips on an image. PlayAnimation finds the clip's line in clipList,
 * LoadFrames turns its names into sprites from the sheet for the current skin, and Play resets the
 * shared frame and time counters. Update then steps the frame and hands it to Show, which writes
 * the sprite to the image.
 */
#include "framework/scripts/ScriptCharaContainer.h"

#include <sstream>

#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/core/Time.h"
#include "engine/resources/Resources.h"

namespace Client::Framework {

// The name must match the whole text before `=`, and the first matching entry wins. Empty names
// are dropped, so "walk=a,,b" gives the frames a and b.
bool ScriptCharaContainer::FindClip(const std::string& name, Clip& out) const {
    for (const auto& entry : clipList) {
        auto eq = entry.find('=');
        if (eq == std::string::npos || entry.compare(0, eq, name) != 0 || eq != name.size()) continue;
        out.name = name;
        out.frames.clear();
        std::stringstream in(entry.substr(eq + 1));
        std::string frame;
        while (std::getline(in, frame, ','))
            if (!frame.empty()) out.frames.push_back(frame);
        return true;
    }
    return false;
}

void ScriptCharaContainer::LoadFrames(const Clip& clip) {
    animationList.clear();
    const std::string sheet = skin.empty() ? sheetPath : sheetPath + "_" + skin;
    auto loaded = engine::Resources::LoadSpriteSheet(sheet);
    for (const auto& name : clip.frames) {
        auto sprite = loaded ? loaded->Find(name) : nullptr;
        if (!sprite) engine::Log::Warning("ScriptCharaContainer: sprite " + name + " is not in " + sheet);
        // A missing sprite is kept as null, so indexes still match the clip; Show leaves the
        // previous picture up for that frame.
        animationList.push_back(sprite);
    }
}

bool ScriptCharaContainer::PlayAnimation(const std::string& name, float speed, bool loop) {
    Clip clip;
    if (!FindClip(name, clip)) return false;
    clip_ = name;
    speed_ = speed > 0 ? speed : 1.0f;
    loop_ = loop;
    LoadFrames(clip);
    Play();
    return true;
}

void ScriptCharaContainer::Play() {
    frame_ = 0;
    elapsed_ = 0;
    // A clip without frames counts as finished at once.
    playing_ = !animationList.empty();
    Show(0);
}

void ScriptCharaContainer::Stop() {
    playing_ = false;
    frame_ = 0;
    elapsed_ = 0;
    Show(0);
}

void ScriptCharaContainer::SetSkin(const std::string& name) {
    skin = name;
    Clip clip;
    // The clip's frame and time are kept, so a skin change does not restart it.
    if (!clip_.empty() && FindClip(clip_, clip)) {
        LoadFrames(clip);
        Show(frame_);
    }
}

engine::Image* ScriptCharaContainer::target() {
    if (auto* i = image.get()) return i;
    return GetComponent<engine::Image>();
}

void ScriptCharaContainer::Show(int index) {
    if (index < 0 || index >= static_cast<int>(animationList.size())) return;
    if (auto* img = target(); img && animationList[static_cast<size_t>(index)])
        img->sprite = animationList[static_cast<size_t>(index)];
}

void ScriptCharaContainer::Update() {
    if (!playing_ || animationList.empty() || interval <= 0) return;
    elapsed_ += engine::Time::deltaTime() * speed_;
    if (elapsed_ < interval) return;
    // Time left over is dropped, so one Update moves at most one frame. With interval 0.2 and
    // speed 2 a frame lasts at least 0.1 seconds.
    elapsed_ = 0;
    int next = frame_ + 1;
    if (next >= static_cast<int>(animationList.size())) {
        // A clip that does not loop stops with its last frame still shown.
        if (!loop_) {
            playing_ = false;
            return;
        }
        next = 0;
    }
    frame_ = next;
    Show(frame_);
}

LUMIROSE_COMPONENT(ScriptCharaContainer, "ScriptCharaContainer") {
    t.base<SystemBehaviour>();
    t.field("sheetPath", &ScriptCharaContainer::sheetPath);
    t.field("clipList", &ScriptCharaContainer::clipList);
    t.field("skin", &ScriptCharaContainer::skin);
    t.field("interval", &ScriptCharaContainer::interval);
    t.field("image", &ScriptCharaContainer::image);
}

}  // namespace Client::Framework
