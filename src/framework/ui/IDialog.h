#pragma once
#include <functional>

#include "framework/ui/UiBehaviours.h"

namespace Client::Framework {

// A panel that opens, waits for the player and closes again.
class IDialog : public ImageBehaviour {
public:
    virtual void Show(std::function<void()> onClosed) = 0;
    virtual void Hide(std::function<void()> onClosed) = 0;
    [[nodiscard]] virtual bool IsActive() = 0;
};

}  // namespace Client::Framework
