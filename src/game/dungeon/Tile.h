/*
 * Holds the state of one map cell and gives small queries over it. Flags share one int as single
 * bits, neighbours are reached by direction through nextTile, and route depths are stored by name.
 * The tile does not own the neighbours or occupants it points to, so they must outlive their
 * entries here.
 */
#pragma once

// One cell of a dungeon floor: its id, its links to the four neighbours and what the route walk learnt
// about it.

#include <array>
#include <map>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "game/dungeon/Dir.h"

namespace Client::Game {

class Tile {
public:
    static constexpr int FlagNone = 0;
    static constexpr int FlagMainRoute = 1;
    static constexpr int FlagRoute = 2;
    static constexpr int FlagDiscover = 4;
    static constexpr int FlagDeadEnd = 8;
    static constexpr int FlagExit = 16;
    static constexpr int FlagCut = 32;
    static constexpr int FlagGoal = 64;
    static constexpr int FlagGoalAround = 128;
    static constexpr int FlagBumpWall = 256;
    static constexpr int FlagDirUp = 1024;
    static constexpr int FlagDirRight = 2048;
    static constexpr int FlagDirDown = 4096;
    static constexpr int FlagDirLeft = 8192;

    // Shifts by the direction's number: 1024 << 2 is 4096, FlagDirDown. The four direction flags
    // must therefore stay on consecutive bits in the order of Dir's values.
    [[nodiscard]] static constexpr int DirFlag(Dir d) { return FlagDirUp << static_cast<int>(d); }

    int id = 0;
    int index = 0;
    engine::Vec3 position;
    bool isMove = false;
    int moveNum = 0;
    std::array<Tile*, 4> nextTile{nullptr, nullptr, nullptr, nullptr};
    int flag = FlagNone;
    std::vector<Tile*> viewTileList;
    std::vector<int> progressList;
    std::map<std::string, int> depth;
    std::vector<const void*> charaList;
    std::vector<const void*> enemyList;

    [[nodiscard]] int X() const { return static_cast<int>(position.x); }
    [[nodiscard]] int Y() const { return static_cast<int>(position.y); }
    // With several bits in f, one match is enough.
    [[nodiscard]] bool HasFlag(int f) const { return (flag & f) != 0; }
    void AddFlag(int f) { flag |= f; }
    void RemoveFlag(int f) { flag &= ~f; }
    [[nodiscard]] Tile* Next(Dir d) const { return nextTile[static_cast<std::size_t>(d)]; }
    // Returns 0 both for a recorded depth of 0 and when no "Entry" depth was recorded.
    [[nodiscard]] int EntryDepth() const {
        auto found = depth.find("Entry");
        return found == depth.end() ? 0 : found->second;
    }

    void AddChara(const void* chara);
    void RemoveChara(const void* chara);
    void AddEnemy(const void* enemy);
    void RemoveEnemy(const void* enemy);

    [[nodiscard]] std::string ToString() const;
};

}  // namespace Client::Game
