/*
 * Connects the main screen's side buttons to their dialogs and keeps the gift badge current. A
 * press passes through Open, which asks Busy first and then hands the name to the game context's
 * side dialogs. Start subscribes the badge to inventory updates and draws it once itself.
 */
#include "game/screen/SideButtons.h"

#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "framework/scene/SceneManager.h"
#include "game/context/GameContext.h"
#include "game/controller/ItemInventory.h"

namespace Client::Game {

std::string SideButtons::BadgeText(size_t waiting) {
    if (waiting == 0) return "";
    return waiting > 99 ? "99+" : std::to_string(waiting);
}

bool SideButtons::Busy() const {
    auto& game = GameContext::Of(*engine());
    if (game.dialogs().IsActive()) return true;
    if (Framework::SceneManager::Instance()->IsFading()) return true;
    return game.sideDialogs.AnyOpen(*sceneObject());
}

void SideButtons::Open(const std::string& name) {
    if (Busy()) return;
    GameContext::Of(*engine()).sideDialogs.Open(name, *sceneObject());
}

void SideButtons::Start() {
    auto* inventory = ItemInventory::Instance();
    // A negative count is raised to 0 before the cast; as a size_t, -1 would become huge and read
    // "99+".
    waiting_ = inventory->onUpdateInventory().Connect(
        [this](int waiting) { ShowWaiting(static_cast<size_t>(std::max(0, waiting))); });
    // Draws the present count, so the badge is right before any update arrives.
    ShowWaiting(inventory->GetItemInventryList().size());
}

void SideButtons::ShowWaiting(size_t waiting) {
    if (auto* b = badge.get()) b->SetActive(waiting > 0);
    if (auto* t = badgeText.get()) t->text = BadgeText(waiting);
}

LUMIROSE_COMPONENT(SideButtons, "SideButtons") {
    t.base<Framework::SystemBehaviour>();
    t.field("badge", &SideButtons::badge);
    t.field("badgeText", &SideButtons::badgeText);
    t.opFn("Open", [](SideButtons& s, const engine::CallArg& a) { s.Open(a.asString()); });
    t.op("OpenShop", &SideButtons::OpenShop);
    t.op("OpenInbox", &SideButtons::OpenInbox);
    t.op("OpenMenu", &SideButtons::OpenMenu);
}

}  // namespace Client::Game
