#pragma once
// The main screen's side controls: shop, gift inbox (with the number of waiting gifts) and menu, and
// the dialogs they open.
#include "engine/core/Handle.h"
#include "engine/core/Signal.h"
#include "engine/ui/Text.h"
#include "framework/core/SystemBehaviour.h"

namespace Client::Game {

class ShopDialog;
class InventoryDialog;
class MenuDialog;
class MenuContainer;
class EvaluateController;

class SideButtons : public Framework::SystemBehaviour {
public:
    engine::Handle<ShopDialog> shopDialog;
    engine::Handle<InventoryDialog> inventoryDialog;
    engine::Handle<MenuDialog> menuDialog;
    engine::Handle<MenuContainer> menuContainer;
    engine::Handle<EvaluateController> evaluateController;
    engine::Handle<engine::SceneObject> badge;
    engine::Handle<engine::Text> badgeText;

    void OpenShop();
    void OpenInbox();
    void OpenMenu();
    // The main screen is idle: the rating prompt may come now.
    void OnIdle();
    void Start() override;

    // The badge's text for a number of waiting gifts ("99+" above 99), empty for none.
    [[nodiscard]] static std::string BadgeText(size_t waiting);

private:
    [[nodiscard]] bool Busy() const;
    void ShowWaiting(size_t waiting);
    engine::Connection waiting_;  // the badge following the inbox
};

}  // namespace Client::Game
