// Pictures of the story scene (backgrounds, window sparkles) and of the flock scene (stars, hearts,
// petals).
#pragma once

#include "artgen/Paint.h"
#include "artgen/Sheet.h"

#include <string>
#include <vector>

namespace artgen {

constexpr int kScenarioBgWidth = 640;
constexpr int kScenarioBgHeight = 1136;

// The story backgrounds: "bg_office" (the agency at dusk) and "bg_stage" (an empty stage with lights).
[[nodiscard]] const std::vector<std::string>& ScenarioBackgrounds();
void DrawScenarioBackground(cairo_t* cr, const std::string& name, double w, double h);

// "Sprites/Scenario/scenarioSheet": twinkle frames for the idol's sparkle and the window's next mark.
[[nodiscard]] std::vector<PackItem> ScenarioSprites();
// "Sprites/Boids/boidSheet": the flock's stars, hearts and petals.
[[nodiscard]] std::vector<PackItem> BoidSprites();

}  // namespace artgen
