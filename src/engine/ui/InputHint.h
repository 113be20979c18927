#pragma once
#include <string>

#include "engine/core/Component.h"

namespace engine {

// A label that says which keys do what: it shows its own text to a player on the keyboard or the
// pointer, and `controller` while a game controller was the last input (its buttons' names instead
// of the keys').
class InputHint : public Component {
public:
    std::string controller;

    void Awake() override;
    void Update() override;

private:
    std::string keyboard_;
    bool read_ = false;
};

}  // namespace engine
