/*
 * Finds the badge by child name, shows it only for a rarity above zero and writes the number; a
 * missing badge or label is skipped.
 */
#include "game/screen/RarityBadge.h"

#include <string>

#include "engine/core/SceneObject.h"
#include "engine/ui/Text.h"

namespace Client::Game {

void ShowRarityBadge(engine::SceneObject* card, int rarity) {
    auto* badge = card ? card->Find("Rarity") : nullptr;
    if (!badge) return;
    badge->SetActive(rarity > 0);
    auto* label = badge->Find("Text");
    if (auto* text = label ? label->GetComponent<engine::Text>() : nullptr) text->SetText(std::to_string(rarity));
}

}  // namespace Client::Game
