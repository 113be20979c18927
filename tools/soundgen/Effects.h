// The game's short sound effects: button presses, dialog pops, the card reveal, coins, impacts, a
// failure buzz, a fanfare and a long swell.
#pragma once

#include <string>
#include <vector>

namespace soundgen {

struct EffectSpec {
    std::string name;
    std::vector<float> (*render)() = nullptr;
};

// Every effect the game plays, by file name (without extension).
[[nodiscard]] const std::vector<EffectSpec>& AllEffects();

}  // namespace soundgen
