#pragma once

namespace engine {
class SceneObject;
}

namespace Client::Game {

// A card's rarity as a star and its number, beside the frame's colour (a player who does not tell the
// colours apart reads ★4 from ★3): the card's "Rarity" badge shows it, and hides for no card.
void ShowRarityBadge(engine::SceneObject* card, int rarity);

}  // namespace Client::Game
