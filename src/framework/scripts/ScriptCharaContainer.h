#pragma once

// A script character drawn as a frame animation: named animations (lists of sprites) shown one after
// another every `interval` seconds, with skins that swap the sprite sheet the frames come from.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/Texture.h"
#include "engine/ui/Image.h"
#include "framework/core/SystemBehaviour.h"

namespace Client::Framework {

class ScriptCharaContainer : public SystemBehaviour {
public:
    struct Clip {
        std::string name;
        std::vector<std::string> frames;  // sprite names
    };

    std::string sheetPath;  // "Sprites/..." sheet the frames come from; "<sheet>_<skin>" with a skin
    // Clips as written in data: "name=sprite1,sprite2,...".
    std::vector<std::string> clipList;
    std::string skin;
    float interval = 0.2f;
    engine::Handle<engine::Image> image;  // the image showing the frames (own object's when empty)

    // Frames of the playing clip as sprites.
    std::vector<std::shared_ptr<engine::Sprite>> animationList;

    // Starts the named clip at frame 0; false when there is no clip of that name.
    bool PlayAnimation(const std::string& name, float speed, bool loop);
    void Play();
    // Shows frame 0 and stops.
    void Stop();
    void SetSkin(const std::string& name);
    [[nodiscard]] bool IsPlaying() const { return playing_; }
    [[nodiscard]] int frame() const { return frame_; }

    void Update() override;

private:
    [[nodiscard]] bool FindClip(const std::string& name, Clip& out) const;
    void LoadFrames(const Clip& clip);
    void Show(int index);
    engine::Image* target();
    std::string clip_;
    bool playing_ = false;
    bool loop_ = true;
    float speed_ = 1.0f;
    float elapsed_ = 0;
    int frame_ = 0;
};

}  // namespace Client::Framework
