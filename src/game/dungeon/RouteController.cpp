/*
 * Builds a dungeon floor as a graph of linked tiles, walks it once and answers queries about that
 * walk. CreateWorld must come first, since it sets the size and tile ids that CreateFloor checks
 * its maze data against. CreateFloor then links the tiles, cuts corridors down to their centre
 * lines, runs the exploration walk, and from the walk derives the goal, the progress blocks and
 * the view lists. Every Tile pointer handed out or stored points into the tiles vector, so
 * refilling that vector invalidates them all. The remaining methods read or adjust the finished
 * graph.
 */
#include "game/dungeon/RouteController.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Log.h"
#include "framework/core/AMath.h"
#include "game/dungeon/DigMazeLayer.h"

namespace Client::Game {
namespace {

constexpr int GoalTileId = 4;
// A tile goes from unknown to visited when the walk enters it moving forward, and to dead once
// nothing new is left beyond it.
constexpr int MarkUnknown = 0;
constexpr int MarkVisited = 1;
constexpr int MarkDead = 2;
// Neighbour floods go no further than this, whatever the caller asks.
constexpr int MaxNearLength = 64;

// Truncation after the shift rounds to the nearest tile. Halves above zero go up (2.5 gives 3),
// while -0.5 becomes -0.9 and gives 0, so a point on the left or top edge of the map still hits
// tile 0.
int RoundCoordinate(float v) { return static_cast<int>(v > 0 ? v + 0.5f : v - 0.4f); }

// Y grows downwards, so a negative dy is Up. A horizontal difference wins over a vertical one, and
// two equal positions give Down.
Dir DirBetween(const Tile& from, const Tile& to) {
    const int dx = to.X() - from.X();
    const int dy = to.Y() - from.Y();
    if (dx > 0) return Dir::Right;
    if (dx < 0) return Dir::Left;
    if (dy < 0) return Dir::Up;
    return Dir::Down;
}

bool Contains(const std::vector<Tile*>& list, const Tile* tile) {
    return std::find(list.begin(), list.end(), tile) != list.end();
}

}  // namespace

// Drops the old floor before checking the size, so a refused call also leaves no tiles behind.
bool RouteController::CreateWorld(int width, int height, int wallId_, int floorId_, int startId_, int goalId_) {
    tiles.clear();
    mainRouteTileList.clear();
    routeBasicTileDict.clear();
    startTile = goalTile = nullptr;
    maxProrgess = 0;
    // The product is taken in long long because two large int sides could overflow before the
    // comparison.
    if (width <= 0 || height <= 0 || static_cast<long long>(width) * height > MaxTiles) {
        engine::Log::Error("RouteController.CreateWorld: the world size " + std::to_string(width) + " x " +
                           std::to_string(height) + " is not positive or has more than " + std::to_string(MaxTiles) +
                           " tiles");
        // A zero world makes Width() and Height() return 0, so a later CreateFloor fails its count
        // check.
        world = {};
        return false;
    }
    world = {static_cast<float>(width), static_cast<float>(height), 0};
    wallId = wallId_;
    floorId = floorId_;
    startId = startId_;
    goalId = goalId_;
    return true;
}

// Counts the movable four-way neighbours: 1 is a dead end, 2 a corridor or corner, 3 or 4 a
// junction. Whether the tile itself is movable does not matter.
int RouteController::MovableCount(const Tile& tile) const {
    int count = 0;
    for (Tile* next : tile.nextTile)
        if (next && next->isMove) ++count;
    return count;
}

// The order of the steps matters: links need all tiles in place, cutting needs the links'
// coordinates, moveNum needs the cut result, and the walk needs all of these.
bool RouteController::CreateFloor(const std::vector<int>& mazeData, RouteType routeType) {
    const int width = Width();
    const int height = Height();
    const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    if (count == 0 || mazeData.size() != count) {
        engine::Log::Error("RouteController.CreateFloor: the maze has " + std::to_string(mazeData.size()) +
                           " cells for a world of " + std::to_string(width) + " x " + std::to_string(height));
        return false;
    }
    // The vector gets its final size here, so the addresses taken below stay valid until the next
    // refill.
    tiles.assign(count, Tile{});
    startTile = goalTile = nullptr;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            Tile& tile = tiles[static_cast<std::size_t>(x + y * width)];
            tile.id = mazeData[static_cast<std::size_t>(x + y * width)];
            tile.index = x + y * width;
            tile.position = {static_cast<float>(x), static_cast<float>(y), 0};
            tile.isMove = tile.id != wallId;
            // If several cells carry the start id, the last one in row order becomes the start.
            if (tile.id == startId) startTile = &tile;
        }
    for (auto& tile : tiles)
        for (Dir d : AllDirs) {
            const DirStep s = StepOf(d);
            tile.nextTile[static_cast<std::size_t>(d)] = GetTile(tile.X() + s.dx, tile.Y() + s.dy);
        }
    // Only the centre lines stay movable: a tile touching a wall, even at a corner, is cut.
    static constexpr int around[8][2] = {{-1, -1}, {0, -1}, {1, -1}, {-1, 0}, {1, 0}, {-1, 1}, {0, 1}, {1, 1}};
    // The test reads id and not isMove, so a cut tile never causes its neighbours to be cut. In a
    // corridor three tiles wide, both outer rows touch a wall and only the middle row stays
    // movable. Positions off the map do not count as walls.
    for (auto& tile : tiles)
        for (const auto& o : around) {
            const Tile* n = GetTile(tile.X() + o[0], tile.Y() + o[1]);
            if (n && n->id == wallId) {
                tile.isMove = false;
                tile.AddFlag(Tile::FlagCut);
                break;
            }
        }
    for (auto& tile : tiles) tile.moveNum = MovableCount(tile);

    if (!startTile) {
        engine::Log::Error("RouteController.CreateFloor: the maze has no start tile (id " + std::to_string(startId) +
                           ")");
        return false;
    }
    _SearchRoute(routeType);
    if (!mainRouteTileList.empty()) {
        // The walk stops on the tile it was the last to discover, which puts the goal at the far
        // end of the exploration.
        goalTile = mainRouteTileList.back();
        goalTile->id = GoalTileId;
        goalTile->AddFlag(Tile::FlagGoal);
    }
    // The progress blocks read the walk's list, and the view lists read the route flags the walk
    // has set, so both must follow _SearchRoute.
    _CreateRouteTileDict();
    _RegistViewTile();
    return true;
}

// Direction of the last step of the walk, taken from the last two list entries. With fewer than
// two there has been no step yet, and Down is assumed.
Dir RouteController::Heading() const {
    const std::size_t n = mainRouteTileList.size();
    if (n < 2) return Dir::Down;
    return DirBetween(*mainRouteTileList[n - 2], *mainRouteTileList[n - 1]);
}

// Tries the hand side first, then straight on, then the other side, relative to Heading(). The
// current tile must already be on the walk's list, or the heading would be one step old. The way
// back is not among the choices, and a null result ends the walk.
Tile* RouteController::ChooseByHand(const std::vector<Tile*>& unknown, Tile* current, RouteType routeType) const {
    if (routeType == RouteType::Depth) return nullptr;
    const Dir h = Heading();
    const std::array<Dir, 3> order = routeType == RouteType::Right ? std::array<Dir, 3>{TurnRight(h), h, TurnLeft(h)}
                                                                   : std::array<Dir, 3>{TurnLeft(h), h, TurnRight(h)};
    for (Dir d : order) {
        Tile* next = current->Next(d);
        if (next && Contains(unknown, next)) return next;
    }
    return nullptr;
}

// On a retreat this finds the way back: dead tiles have depth 0, so the visited tile the walk came
// from has the highest value. Ties go to the later tile in the list, and an empty list gives null.
Tile* RouteController::GetMostDeepTile(const std::vector<Tile*>& movable) const {
    Tile* deepest = nullptr;
    int best = 0;
    for (Tile* t : movable) {
        const int d = tremoTileDepth[static_cast<std::size_t>(t->index)];
        if (!deepest || d >= best) {
            deepest = t;
            best = d;
        }
    }
    return deepest;
}

// Walks the tree depth first and records every step, retreats included. For a start S, a corridor
// tile A and a junction J with dead ends B and C, the list becomes S A J B J C: B is entered at
// depth 4 and marked dead, d falls back to 3 at J, and C is again entered at 4.
void RouteController::_SearchRoute(RouteType routeType) {
    tremoTileFlag.assign(tiles.size(), MarkUnknown);
    tremoTileDepth.assign(tiles.size(), 0);
    std::vector<char> unchecked(tiles.size(), 0);
    std::size_t uncheckedCount = 0;
    for (const auto& tile : tiles)
        if (tile.isMove) {
            unchecked[static_cast<std::size_t>(tile.index)] = 1;
            ++uncheckedCount;
        }
    mainRouteTileList.clear();
    if (!startTile) return;

    // A walk over a tree passes each tile at most twice per link; the limit only stops floors whose
    // movable tiles cannot all be reached from the start.
    const std::size_t stepLimit = 4 * uncheckedCount + 16;
    Tile* c = startTile;
    int m = TremoMoveForword;
    int d = 1;
    while (c) {
        // With 10 movable tiles the limit is 56 steps. It is needed because a walk back at a start
        // with only dead neighbours would still be given a tile by GetMostDeepTile and go round
        // forever.
        if (mainRouteTileList.size() >= stepLimit) {
            engine::Log::Warning("RouteController._SearchRoute: " + std::to_string(uncheckedCount) +
                                 " movable tiles cannot be reached from the start; the walk stops");
            break;
        }
        mainRouteTileList.push_back(c);
        const auto at = static_cast<std::size_t>(c->index);
        // Only the first visit sets the entry depth; passing the tile again on a retreat leaves it
        // alone. The walk ends as soon as the last movable tile is seen, without walking back.
        if (unchecked[at]) {
            unchecked[at] = 0;
            --uncheckedCount;
            c->depth["Entry"] = d;
            if (uncheckedCount == 0) break;
        }
        if (m == TremoMoveForword) {
            tremoTileFlag[at] = MarkVisited;
            // Zero means no depth yet, and otherwise the smallest forward depth is kept.
            if (tremoTileDepth[at] == 0 || d < tremoTileDepth[at]) tremoTileDepth[at] = d;
        }
        std::vector<Tile*> movable;
        for (Tile* n : c->nextTile)
            if (n && n->isMove && !n->HasFlag(Tile::FlagCut)) movable.push_back(n);

        auto markDead = [&] {
            tremoTileFlag[at] = MarkDead;
            tremoTileDepth[at] = 0;
        };
        // Picks the next tile and also updates the direction m and depth d. With no unknown
        // neighbour the current tile is finished, so it is marked dead and the walk steps back.
        auto takeUnknown = [&]() -> Tile* {
            std::vector<Tile*> unknown;
            GetUnknownTile(unknown, movable);
            if (unknown.empty()) {
                markDead();
                m = TremoMoveReverce;
                --d;
                return GetMostDeepTile(movable);
            }
            m = TremoMoveForword;
            ++d;
            Tile* chosen = ChooseByHand(unknown, c, routeType);
            if (!chosen)
                engine::Log::Warning("RouteController._SearchRoute: no hand rule picks a tile at " + c->ToString());
            return chosen;
        };

        Tile* next = nullptr;
        if (m != TremoMoveForword) {
            next = takeUnknown();
        } else if (c->HasFlag(Tile::FlagDiscover)) {
            // SetTreasureDiscover left the direction of the treasure in this tile, and following
            // it takes precedence over the hand rule. With several directions set, the first in
            // AllDirs order wins.
            for (Dir dir : AllDirs)
                if (c->HasFlag(Tile::DirFlag(dir))) {
                    next = c->Next(dir);
                    break;
                }
            ++d;
        } else if (movable.size() < 2) {
            next = movable.empty() ? nullptr : movable.front();
            // A start with one neighbour is not a dead end, so the walk goes forward. Elsewhere
            // the single neighbour is the tile it came from, and stepping there is a retreat.
            if (c == startTile) {
                ++d;
            } else {
                markDead();
                m = TremoMoveReverce;
                --d;
            }
        } else {
            next = takeUnknown();
        }
        c = next;
    }

    // Flagging the 3 x 3 surroundings gives the route back its full corridor width, including the
    // cut tiles that are not movable.
    for (Tile* t : mainRouteTileList) {
        t->AddFlag(Tile::FlagMainRoute | Tile::FlagRoute);
        for (int j = -1; j <= 1; ++j)
            for (int i = -1; i <= 1; ++i)
                if (Tile* around = GetTile(t->X() + i, t->Y() + j)) around->AddFlag(Tile::FlagRoute);
    }
}

void RouteController::RegistRouteTile(int progress, Tile* center) {
    std::array<Tile*, RouteArea> block{};
    for (int i = -1; i <= 1; ++i)
        for (int j = -1; j <= 1; ++j) {
            Tile* t = GetTile(center->X() + i, center->Y() + j);
            // The block is stored column by column: index 0 is the upper left tile, 1 the one
            // below it, 4 the centre. Positions off the map stay null.
            block[static_cast<std::size_t>((i + 1) * 3 + (j + 1))] = t;
            if (t && std::find(t->progressList.begin(), t->progressList.end(), progress) == t->progressList.end())
                t->progressList.push_back(progress);
        }
    routeBasicTileDict[progress] = block;
}

void RouteController::_CreateRouteTileDict() {
    routeBasicTileDict.clear();
    maxProrgess = 0;
    const int n = static_cast<int>(mainRouteTileList.size());
    if (n == 0) return;
    // A block covers three tiles, so every third step of the walk is a centre. With 8 steps the
    // centres are 0, 3 and 6 for progress 0 to 2; then the last tile, step 7, replaces the block
    // of progress 2, and maxProrgess becomes 3. Tiles of the replaced block keep 2 in their
    // progressList.
    for (int p = 0; 3 * p < n - 1; ++p) RegistRouteTile(p, mainRouteTileList[static_cast<std::size_t>(3 * p)]);
    Tile* last = mainRouteTileList.back();
    RegistRouteTile((n - 1) / 3, last);
    maxProrgess = (n - 1) / 3 + 1;
    // The final progress has no block of its own: all nine places hold the last tile, so any index
    // leads to the end of the walk.
    std::array<Tile*, RouteArea> copies{};
    copies.fill(last);
    routeBasicTileDict[maxProrgess] = copies;
    if (std::find(last->progressList.begin(), last->progressList.end(), maxProrgess) == last->progressList.end())
        last->progressList.push_back(maxProrgess);
}

// Lists the route tiles within three steps in each direction, a 7 x 7 window, nearest first. The
// tile itself has distance 0 and comes first; the stable sort keeps equal distances in scan order.
void RouteController::_RegistViewTile() {
    for (auto& tile : tiles) {
        tile.viewTileList.clear();
        if (!tile.HasFlag(Tile::FlagRoute)) continue;
        for (int i = -3; i <= 3; ++i)
            for (int j = -3; j <= 3; ++j) {
                Tile* t = GetTile(tile.X() + i, tile.Y() + j);
                if (t && t->HasFlag(Tile::FlagRoute)) tile.viewTileList.push_back(t);
            }
        auto dist = [&tile](const Tile* t) {
            const int dx = t->X() - tile.X();
            const int dy = t->Y() - tile.Y();
            return dx * dx + dy * dy;
        };
        std::stable_sort(tile.viewTileList.begin(), tile.viewTileList.end(),
                         [&](const Tile* a, const Tile* b) { return dist(a) < dist(b); });
    }
}

// Roughens the walls by turning some that border on floor into floor. Only the id changes, so
// isMove, moveNum and the walk stay as they were.
void RouteController::UpdateWallUnevenness() {
    // Candidates are flagged before any id changes, so a wall turned into floor does not expose
    // the walls behind it in the same call.
    for (auto& tile : tiles) {
        if (tile.id != wallId) continue;
        for (Tile* n : tile.nextTile)
            if (n && n->id == floorId) {
                tile.AddFlag(Tile::FlagBumpWall);
                break;
            }
    }
    for (auto& tile : tiles) {
        if (tile.id != wallId || !tile.HasFlag(Tile::FlagBumpWall)) continue;
        int threshold = 40;
        // Only walls receive the flag above, so a floor tile carrying it is a former wall. Next to
        // one the threshold rises from 40 to 60, which makes the openings cluster.
        for (Tile* n : tile.nextTile)
            if (n && n->id == floorId && n->HasFlag(Tile::FlagBumpWall)) threshold = 60;
        if (Framework::AMath::Rand(0, 100) <= threshold) tile.id = floorId;
    }
}

void RouteController::Print() const {
    std::string text = "=============================\n";
    if (tiles.size() > DigMazeLayer::DumpRowsUpTo) {
        engine::Log::Debug(text + "(" + std::to_string(Width()) + " x " + std::to_string(Height()) +
                           " tiles not listed)");
        return;
    }
    for (int y = 0; y < Height(); ++y) {
        for (int x = 0; x < Width(); ++x)
            text += std::to_string(tiles[static_cast<std::size_t>(x + y * Width())].id) + ",";
        text += "\n";
    }
    engine::Log::Debug(text);
}

Tile* RouteController::GetTile(int x, int y) {
    // The empty check covers the time between CreateWorld and CreateFloor, when the size is set
    // but there are no tiles.
    if (x < 0 || y < 0 || x >= Width() || y >= Height() || tiles.empty()) return nullptr;
    return &tiles[static_cast<std::size_t>(x + y * Width())];
}

Tile* RouteController::GetTile(engine::Vec3 position) {
    return GetTile(RoundCoordinate(position.x), RoundCoordinate(position.y));
}

int RouteController::GetTileIndex(const Tile* tile) const { return tile ? tile->X() + tile->Y() * Width() : -1; }

Tile* RouteController::GetRouteTile(int progress, int index) {
    auto found = routeBasicTileDict.find(progress);
    if (found == routeBasicTileDict.end()) return nullptr;
    // The index wraps in both directions: -1 gives 8 and 10 gives 1. The result can be null at the
    // map's edge.
    return found->second[static_cast<std::size_t>(((index % RouteArea) + RouteArea) % RouteArea)];
}

// Picks one progress for a tile the walk passed more than once, relying on progressList being in
// ascending order. For a list of 2 and 5 and a target of 4, forward gives 2 and backward gives 5.
// A single entry is returned whatever the target, a tile off the route returns the target, and -1
// means no entry fits.
int RouteController::GetTileProgress(const Tile* tile, int targetProgress, bool forword) const {
    if (!tile || !tile->HasFlag(Tile::FlagRoute)) return targetProgress;
    const auto& list = tile->progressList;
    if (list.size() == 1) return list.front();
    if (forword) {
        for (auto it = list.rbegin(); it != list.rend(); ++it)
            if (*it <= targetProgress) return *it;
    } else {
        for (int p : list)
            if (p >= targetProgress) return p;
    }
    return -1;
}

int RouteController::GetRouteNum(int route) const {
    auto found = routeNum.find(route);
    return found == routeNum.end() ? 0 : found->second;
}

// Searches depth first, so a tile may be reached by a detour before its shorter way is found. It
// is then listed again, and callers must expect repeated tiles with different or equal depths.
void RouteController::GetNearTilesFlood(Tile* tile, int depth, int length, std::vector<NearTile>& tiles_) {
    tiles_.push_back({tile, depth});
    if (depth + 1 > length) return;
    for (Tile* n : tile->nextTile) {
        if (!n || !n->isMove) continue;
        int listed = -1;
        for (const auto& entry : tiles_)
            if (entry.tile == n && (listed < 0 || entry.depth < listed)) listed = entry.depth;
        if (listed < 0 || listed > depth) GetNearTilesFlood(n, depth + 1, length, tiles_);
    }
}

// The start is listed twice, at depth 0 here and at depth 1 by the flood. Its direct neighbours
// get depth 2, so a length of at least 2 is needed to reach them. The result counts entries, not
// distinct tiles.
int RouteController::GetNearTiles(Tile* start, int length, std::vector<NearTile>& tiles_) {
    tiles_.clear();
    if (!start) return 0;
    length = std::min(length, MaxNearLength);
    tiles_.push_back({start, 0});
    GetNearTilesFlood(start, 1, length, tiles_);
    return static_cast<int>(tiles_.size());
}

int RouteController::GetNearTilesSquare(Tile* start, int length, std::vector<Tile*>& tiles_) {
    tiles_.clear();
    if (!start) return 0;
    length = std::clamp(length, 0, MaxNearLength);
    tiles_.push_back(start);
    // Positions off the map are added as null and walls are included, so the count is fixed by the
    // length: 1 gives 9, 2 gives 25. Callers must check each entry for null.
    for (int i = -length; i <= length; ++i)
        for (int j = -length; j <= length; ++j)
            if (i != 0 || j != 0) tiles_.push_back(GetTile(start->X() + i, start->Y() + j));
    return static_cast<int>(tiles_.size());
}

// Follows one direction and stops before the first tile that is not movable. The current tile
// itself is not tested.
int RouteController::GetDirTiles(Tile* current, Dir dir, int length, std::vector<Tile*>& tiles_, bool current_tile) {
    tiles_.clear();
    if (!current) return 0;
    if (current_tile) tiles_.push_back(current);
    Tile* t = current;
    for (int i = 0; i < length; ++i) {
        t = t->Next(dir);
        if (!t || !t->isMove) break;
        tiles_.push_back(t);
    }
    return static_cast<int>(tiles_.size());
}

int RouteController::GetMovableList(Tile* currentTile, std::vector<Tile*>& movable, int search_length) {
    movable.clear();
    if (!currentTile) return 0;
    for (Dir d : AllDirs) {
        Tile* n = currentTile->Next(d);
        if (!n || !n->isMove || n->HasFlag(Tile::FlagCut)) continue;
        // Only a junction filters its branches. Each is followed straight for up to search_length
        // tiles, and one that ends in a dead end is left out unless the goal flags mark that end.
        // Another junction or a bend stops the look ahead and keeps the branch.
        if (currentTile->moveNum > 2) {
            bool deadEnd = false;
            Tile* t = n;
            for (int i = 0; i < search_length && t && t->isMove; ++i) {
                if (t->moveNum == 1 && !t->HasFlag(Tile::FlagGoal) && !t->HasFlag(Tile::FlagGoalAround)) {
                    deadEnd = true;
                    break;
                }
                if (t->moveNum > 2) break;
                t = t->Next(d);
            }
            if (deadEnd) continue;
        }
        movable.push_back(n);
    }
    return static_cast<int>(movable.size());
}

// Reads the marks that _SearchRoute sizes and fills, so it needs a walk to have begun on the
// current tiles.
int RouteController::GetUnknownTile(std::vector<Tile*>& unknown, const std::vector<Tile*>& movable) const {
    unknown.clear();
    for (Tile* t : movable)
        if (tremoTileFlag[static_cast<std::size_t>(t->index)] == MarkUnknown && !t->HasFlag(Tile::FlagCut))
            unknown.push_back(t);
    return static_cast<int>(unknown.size());
}

int RouteController::SerchFloorBlocks(std::vector<Tile*>& tiles_) {
    tiles_.clear();
    for (auto& t : tiles)
        if (t.isMove && t.EntryDepth() != 0) tiles_.push_back(&t);
    return static_cast<int>(tiles_.size());
}

// Start and goal are not filtered out here, unlike the goal in GetMovableList.
int RouteController::SerchDeadBlocks(std::vector<Tile*>& tiles_) {
    tiles_.clear();
    for (auto& t : tiles)
        if (t.isMove && t.moveNum == 1) tiles_.push_back(&t);
    return static_cast<int>(tiles_.size());
}

// Runs outwards from the treasure until a tile is not movable and marks each tile with the
// direction back: those to its right get Left. The treasure's own tile gets no mark.
void RouteController::SetTreasureDiscover(Tile* treasure, bool flag) {
    if (!treasure) return;
    for (Dir d : AllDirs) {
        const int bits = Tile::FlagDiscover | Tile::DirFlag(Opposite(d));
        for (Tile* t = treasure->Next(d); t && t->isMove; t = t->Next(d)) {
            if (flag)
                t->AddFlag(bits);
            else
                t->RemoveFlag(bits);
        }
    }
}

// moveNum is a stored count, so it must be refreshed after isMove changes, for the neighbours too,
// or GetMovableList and SerchDeadBlocks would judge junctions and dead ends by old values.
void RouteController::UpdateMoveNum(Tile* checkBlock, bool around_update) {
    if (!checkBlock) return;
    checkBlock->moveNum = MovableCount(*checkBlock);
    if (!around_update) return;
    for (Tile* n : checkBlock->nextTile)
        if (n && n->isMove) n->moveNum = MovableCount(*n);
}

}  // namespace Client::Game
