#include "game/review/ReviewWiring.h"

#include "engine/Engine.h"
#include "engine/core/World.h"
#include "game/context/GameContext.h"
#include "game/review/ReviewDialog.h"

namespace Client::Game {

void Review::Install(GameContext& context) {
    if (!context.result.reviewExecute)
        context.result.reviewExecute = [](int count) { return ReviewDialog::ExecuteAt(count); };
    // The rating prompt may come once the main screen is idle.
    auto* engine = &context.engine();
    context.mainScreen.idleSteps.push_back([engine] {
        if (auto* prompt = engine->world().FindObjectOfType<EvaluateController>(true)) prompt->Check();
    });
}

}  // namespace Client::Game
