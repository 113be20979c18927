#pragma once
// The main screen's side controls: shop, gift inbox (with the number of waiting gifts) and menu. The
// dialogs they open are the features' own, registered by name with the game context's side dialogs
// (GameContext::sideDialogs) and found under this object.
#include <string>

#include "engine/core/Handle.h"
#include "engine/core/Signal.h"
#include "engine/ui/Text.h"
#include "framework/core/SystemBehaviour.h"

namespace Client::Game {

class SideButtons : public Framework::SystemBehaviour {
public:
    engine::Handle<engine::SceneObject> badge;
    engine::Handle<engine::Text> badgeText;

    // Opens the side dialog registered under the name, unless a message box, a scene change or
    // another side dialog is in the way.
    void Open(const std::string& name);
    // The buttons the scene binds: the shop, the inbox and the menu.
    void OpenShop() { Open("Shop"); }
    void OpenInbox() { Open("Inbox"); }
    void OpenMenu() { Open("Menu"); }
    void Start() override;

    // The badge's text for a number of waiting gifts ("99+" above 99), empty for none.
    [[nodiscard]] static std::string BadgeText(size_t waiting);

private:
    [[nodiscard]] bool Busy() const;
    void ShowWaiting(size_t waiting);
    engine::Connection waiting_;  // the badge following the inbox
};

}  // namespace Client::Game
