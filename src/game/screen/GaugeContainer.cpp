/*
 * Drives a progress bar from a share and a pair of counts, which callers set separately; parts the
 * scene leaves unset are skipped.
 */
#include "game/screen/GaugeContainer.h"

#include <algorithm>

#include "engine/core/Registry.h"

namespace Client::Game {

void GaugeContainer::SetActive(bool active) {
    if (auto* base = baseSprite.get()) base->SetActive(active);
}

// The image is preferred as the fill and the sprite serves only when there is none. A share of
// 0.25 scales it to a quarter of its width, and 1.3 is held at full width.
void GaugeContainer::SetValue(float per) {
    per = std::clamp(per, 0.0f, 1.0f);
    auto* fill = valueImage.get();
    if (!fill) fill = valueSprite.get();
    if (fill) fill->rect().localScale = {per, 1, 1};
}

void GaugeContainer::SetProgressText(int current, int max) {
    if (auto* t = progressText.get()) t->SetText(std::to_string(current) + "/" + std::to_string(max));
}

LUMIROSE_COMPONENT(GaugeContainer, "GaugeContainer") {
    t.base<Framework::SystemBehaviour>();
    t.field("baseSprite", &GaugeContainer::baseSprite);
    t.field("valueImage", &GaugeContainer::valueImage);
    t.field("valueSprite", &GaugeContainer::valueSprite);
    t.field("progressText", &GaugeContainer::progressText);
}

}  // namespace Client::Game
