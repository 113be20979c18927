/*
 * Writes the coin and gem balances into the top bar as plain decimal numbers, skipping a text that
 * the scene has not set, and exposes both setters as named operations.
 */
#include "game/screen/HeaderContainer.h"

#include "engine/core/Registry.h"

namespace Client::Game {

void HeaderContainer::SetCoins(int coins) {
    if (auto* t = coinText.get()) t->SetText(std::to_string(coins));
}

void HeaderContainer::SetGems(int gems) {
    if (auto* t = gemText.get()) t->SetText(std::to_string(gems));
}

LUMIROSE_COMPONENT(HeaderContainer, "HeaderContainer") {
    t.base<Framework::SystemBehaviour>();
    t.field("coinText", &HeaderContainer::coinText);
    t.field("gemText", &HeaderContainer::gemText);
    t.op("SetCoins", &HeaderContainer::SetCoins);
    t.op("SetGems", &HeaderContainer::SetGems);
}

}  // namespace Client::Game
