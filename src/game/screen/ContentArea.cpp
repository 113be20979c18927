/*
 * Copies the anchors, pivot, position and size of the scene's Canvas/Content object onto this
 * component's own rect, on enabling and again in each LateUpdate.
 */
#include "game/screen/ContentArea.h"

#include "engine/core/Registry.h"
#include "engine/core/World.h"

namespace Client::Game {

void ContentArea::Follow() {
    // The path is searched only while the handle yields nothing; a failed search is repeated on
    // the next call.
    if (!content_.get())
        if (auto* world = this->world())
            if (auto* content = world->FindByPath("Canvas/Content")) content_ = content->handle();
    auto* content = content_.get();
    auto* self = sceneObject();
    if (!content || !self || content == self) return;
    const auto& from = content->rect();
    auto& to = self->rect();
    to.anchorMin = from.anchorMin;
    to.anchorMax = from.anchorMax;
    to.pivot = from.pivot;
    to.anchoredPosition = from.anchoredPosition;
    to.sizeDelta = from.sizeDelta;
}

LUMIROSE_COMPONENT(ContentArea, "ContentArea") { t.base<Framework::SystemBehaviour>(); }

}  // namespace Client::Game
