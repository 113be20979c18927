/*
 * Writes coin and gem amounts into the header's texts. The display service looks the header up on
 * each call instead of keeping a pointer, so it follows scene changes. Without a header or a text
 * the amount is dropped, not stored, and has to be sent again later.
 */
#include "game/screen/HeaderContainer.h"

#include "engine/Engine.h"
#include "engine/core/Registry.h"
#include "engine/core/World.h"

namespace Client::Game {

void HeaderContainer::SetCoins(int coins) {
    if (auto* t = coinText.get()) t->SetText(std::to_string(coins));
}

void HeaderContainer::SetGems(int gems) {
    if (auto* t = gemText.get()) t->SetText(std::to_string(gems));
}

void SceneHeaderDisplay::ShowCoins(int coins) {
    if (auto* header = engine_.world().FindObjectOfType<HeaderContainer>(true)) header->SetCoins(coins);
}

void SceneHeaderDisplay::ShowGems(int gems) {
    if (auto* header = engine_.world().FindObjectOfType<HeaderContainer>(true)) header->SetGems(gems);
}

LUMIROSE_COMPONENT(HeaderContainer, "HeaderContainer") {
    t.base<Framework::SystemBehaviour>();
    t.field("coinText", &HeaderContainer::coinText);
    t.field("gemText", &HeaderContainer::gemText);
    t.op("SetCoins", &HeaderContainer::SetCoins);
    t.op("SetGems", &HeaderContainer::SetGems);
}

}  // namespace Client::Game
