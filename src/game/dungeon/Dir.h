#pragma once

// The four walking directions shared by the maze, the routes and the characters on a floor.

#include <array>

namespace Client::Game {

enum class Dir { Up = 0, Right = 1, Down = 2, Left = 3 };

constexpr std::array<Dir, 4> AllDirs{Dir::Up, Dir::Right, Dir::Down, Dir::Left};

// One step in a direction; y grows downwards.
struct DirStep {
    int dx = 0;
    int dy = 0;
};

constexpr DirStep StepOf(Dir d) {
    switch (d) {
        case Dir::Up:
            return {0, -1};
        case Dir::Right:
            return {1, 0};
        case Dir::Down:
            return {0, 1};
        case Dir::Left:
            return {-1, 0};
    }
    return {};
}

constexpr Dir TurnRight(Dir d) { return static_cast<Dir>((static_cast<int>(d) + 1) % 4); }
constexpr Dir TurnLeft(Dir d) { return static_cast<Dir>((static_cast<int>(d) + 3) % 4); }
constexpr Dir Opposite(Dir d) { return static_cast<Dir>((static_cast<int>(d) + 2) % 4); }

}  // namespace Client::Game
