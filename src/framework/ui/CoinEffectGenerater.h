#pragma once
#include <functional>
#include <string>

#include "engine/core/Math.h"
#include "engine/resources/Resources.h"

namespace engine {
class SceneObject;
}

namespace Client::Framework {

// Coins that fly in waves from one point to another along curved paths, growing and fading as they go.
class CoinEffectGenerater {
public:
    struct Options {
        float width = 50;
        float create_interval = 0.05f;
        float move_time = 1.2f;
        float delay = 0;
        std::function<void()> startFunc, goalFunc, finishFunc;
    };
    // start/end are local positions in the parent. With reduced motion no coin flies, but every action
    // still runs as if each had arrived (finishFunc once).
    static void Create(const engine::Template& coin, engine::SceneObject* parent, engine::Vec2 start_position,
                       engine::Vec2 end_position, int count, Options options);
    static void Create(const engine::Template& coin, engine::SceneObject* parent, engine::Vec2 start_position,
                       engine::Vec2 end_position, int count) {
        Create(coin, parent, start_position, end_position, count, Options());
    }
    // Coin n leaves at this time (seconds after the call).
    [[nodiscard]] static float StartTime(int n, int count, float create_interval, float delay);
    [[nodiscard]] static int BatchSize(int count) { return count / 5 >= 2 ? count / 5 : 1; }
};

}  // namespace Client::Framework
