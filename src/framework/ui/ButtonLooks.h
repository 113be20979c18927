#pragma once
#include <memory>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/render/Texture.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "framework/core/SystemBehaviour.h"

namespace Client::Framework {

// Button looks: texts and pictures turn grey with the button's state.

// Switches the button, its image's hits and (when textEffective) every label below it.
class ButtonObserver : public SystemBehaviour {
public:
    engine::Color enableColor = engine::Color::White();
    engine::Color disableColor{0.5f, 0.5f, 0.5f, 1};
    bool textEffective = true;
    void SetActive(bool active) override;
};

// Keeps every text and image below the button in step with whether it can be pressed.
class ButtonInteractObserver : public SystemBehaviour {
public:
    engine::Color enableColor = engine::Color::White();
    engine::Color disableColor{0.8f, 0.8f, 0.8f, 1};
    void SetActive(bool active) override;
    void Start() override;
    void Update() override;

private:
    int applied_ = -1;
};

// Greys its labels (its own when none are listed) with its button.
class ButtonText : public SystemBehaviour {
public:
    std::vector<engine::Handle<engine::Text>> textList;
    engine::Color enableColor = engine::Color::White();
    engine::Color disableColor{0.5f, 0.5f, 0.5f, 1};
    void SetActive(bool active) override;
    void Start() override;
    void Update() override;

private:
    int applied_ = -1;
};

// Greys its own image with the button on its parent.
class ButtonChildObject : public SystemBehaviour {
public:
    engine::Color enableColor = engine::Color::White();
    engine::Color disableColor{0.5f, 0.5f, 0.5f, 1};
    void Start() override;
    void Update() override;

private:
    int applied_ = -1;
};

// A tab's selected and unselected looks.
class TabButton : public SystemBehaviour {
public:
    engine::Handle<engine::Image> _buttonImage;
    engine::Handle<engine::Image> _image;
    std::vector<engine::Handle<engine::Text>> _textList;
    std::shared_ptr<engine::Sprite> enableButtonTexture;
    std::shared_ptr<engine::Sprite> unableButtonTexture;
    engine::Color enableColor = engine::Color::White();
    engine::Color disableColor{0.5f, 0.5f, 0.5f, 1};
    void SetActive(bool active) override;
};

}  // namespace Client::Framework
