#include "game/screen/SideButtons.h"

#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "framework/scene/SceneManager.h"
#include "game/context/GameContext.h"
#include "game/controller/ItemInventory.h"
#include "game/inbox/InventoryDialog.h"
#include "game/menu/MenuContainer.h"
#include "game/menu/MenuDialog.h"
#include "game/review/ReviewDialog.h"
#include "game/shop/ShopDialog.h"

namespace Client::Game {

std::string SideButtons::BadgeText(size_t waiting) {
    if (waiting == 0) return "";
    return waiting > 99 ? "99+" : std::to_string(waiting);
}

bool SideButtons::Busy() const {
    if (GameContext::Of(*engine()).dialogs().IsActive()) return true;
    if (Framework::SceneManager::Instance()->IsFading()) return true;
    auto open = [](auto& handle) {
        auto* d = handle.get();
        return d && d->IsActive();
    };
    return open(shopDialog) || open(inventoryDialog) || open(menuDialog);
}

void SideButtons::OpenShop() {
    if (Busy()) return;
    if (auto* d = shopDialog.get()) d->Show(std::function<void()>{});
}

void SideButtons::OpenInbox() {
    if (Busy()) return;
    if (auto* d = inventoryDialog.get()) d->Show(std::function<void()>{});
}

void SideButtons::OpenMenu() {
    if (Busy()) return;
    auto* d = menuDialog.get();
    if (!d) return;
    if (!d->settingsPanel) d->settingsPanel = menuContainer;
    d->Show(std::function<void()>{});
}

void SideButtons::OnIdle() {
    if (auto* e = evaluateController.get()) e->Check();
}

void SideButtons::Start() {
    auto* inventory = ItemInventory::Instance();
    waiting_ = inventory->onUpdateInventory.Connect(
        [this](int waiting) { ShowWaiting(static_cast<size_t>(std::max(0, waiting))); });
    ShowWaiting(inventory->GetItemInventryList().size());
}

void SideButtons::ShowWaiting(size_t waiting) {
    if (auto* b = badge.get()) b->SetActive(waiting > 0);
    if (auto* t = badgeText.get()) t->text = BadgeText(waiting);
}

LUMIROSE_COMPONENT(SideButtons, "SideButtons") {
    t.base<Framework::SystemBehaviour>();
    t.field("shopDialog", &SideButtons::shopDialog);
    t.field("inventoryDialog", &SideButtons::inventoryDialog);
    t.field("menuDialog", &SideButtons::menuDialog);
    t.field("menuContainer", &SideButtons::menuContainer);
    t.field("evaluateController", &SideButtons::evaluateController);
    t.field("badge", &SideButtons::badge);
    t.field("badgeText", &SideButtons::badgeText);
    t.op("OpenShop", &SideButtons::OpenShop);
    t.op("OpenInbox", &SideButtons::OpenInbox);
    t.op("OpenMenu", &SideButtons::OpenMenu);
}

}  // namespace Client::Game
