/*
 * Drives a test scene that shows mazes, dungeons, routes and tile maps, one view at a time. Keys,
 * registered ops and LabButton clicks change the view, seed or size and end in Rebuild, which
 * reseeds the random generator, clears the last view and calls the builder of the current one.
 * Builders either paint a colour grid through ShowPicture or fill the shared tile-map container
 * and scale it with FitContainer. The route view also keeps its base colours, so that moving the
 * marker repaints the picture without building the floor again. LabButton looks the scene up in
 * its world and holds no pointer to it.
 */
#include "game/dungeon/LabScene.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Registry.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/resources/Resources.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "framework/core/PlayerPrefsEx.h"
#include "framework/data/LocalizeConfig.h"
#include "framework/data/MasterManager.h"
#include "framework/data/TextMaster.h"
#include "game/dungeon/DigMazeAlgorithm.h"
#include "game/dungeon/StageInfoManager.h"

namespace Client::Game {
namespace {

constexpr int MazeSizes[] = {5, 11, 21, 41, 81, 201};
constexpr int DungeonSizes[] = {40, 60, 100, 200};
constexpr int MazeCount = static_cast<int>(std::size(MazeSizes));
constexpr int DungeonCount = static_cast<int>(std::size(DungeonSizes));

// Colours are 0xRRGGBB, the layout that Block, Hex and Darker take apart.
constexpr uint32_t Wall = 0x4A3A5C;
constexpr uint32_t Floor = 0xEBDDF3;
constexpr uint32_t StartColour = 0xFF5E9A;
constexpr uint32_t Goal = 0x3FB8FF;
constexpr uint32_t Room = 0xFFFFFF;
constexpr uint32_t Corridor = 0xFFC94E;
constexpr uint32_t RouteArea = 0xE9D8F2;
constexpr uint32_t CentreLine = 0xC9A6E0;
constexpr uint32_t BumpFloor = 0x8E7AA6;
constexpr uint32_t WalkDone = 0xE0407F;
constexpr uint32_t WalkAhead = 0x8E6AC8;

// Indexed by the numeric value of View, so the order here must follow that enum.
const char* const ViewNames[] = {"迷宫", "放大迷宫", "地牢", "路线", "楼层图块", "地图·平面", "地图·斜视"};

// Steps the hue by the golden angle, so that neighbouring indices get clearly different colours:
// 0, 1, 2 and 3 give hues of about 0, 137.5, 275 and 52.5 degrees.
uint32_t Pastel(int i) {
    const double hue = std::fmod(i * 137.508, 360.0);
    // A soft colour from the hue: HSV with low saturation and high value.
    const double s = 0.32, v = 0.93;
    // With these values c is 0.2976 and m is 0.6324, so channels run from 161 to 237. Index 0 has
    // hue 0 and becomes (237, 161, 161).
    const double c = v * s, x = c * (1 - std::fabs(std::fmod(hue / 60.0, 2.0) - 1)), m = v - c;
    double r = 0, g = 0, b = 0;
    if (hue < 60)
        r = c, g = x;
    else if (hue < 120)
        r = x, g = c;
    else if (hue < 180)
        g = c, b = x;
    else if (hue < 240)
        g = x, b = c;
    else if (hue < 300)
        r = x, b = c;
    else
        r = c, b = x;
    auto byte = [&](double k) { return static_cast<uint32_t>(std::lround((k + m) * 255)); };
    return byte(r) << 16 | byte(g) << 8 | byte(b);
}

// Scales each channel by 1 - t and drops the fraction, so 237 with t = 0.25 becomes 177. t must
// lie between 0 and 1, or a channel would spill into its neighbours.
uint32_t Darker(uint32_t c, double t) {
    auto ch = [&](int shift) { return static_cast<uint32_t>(((c >> shift) & 0xFF) * (1 - t)) << shift; };
    return ch(16) | ch(8) | ch(0);
}

std::string Hex(uint32_t c) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "#%06x", c & 0xFFFFFF);
    return buf;
}

// The legend's words share one ink; each swatch shows its own colour.
constexpr const char* Ink = "#5a4070";
std::string Words(const std::string& text) { return std::string("<color=") + Ink + ">" + text + "</color>"; }
std::string Swatch(uint32_t c, const std::string& what) { return "<color=" + Hex(c) + ">■</color>" + Words(what); }

// Writes one solid block into an RGBA32 surface.
void Block(SDL_Surface* s, int x, int y, int w, int h, uint32_t c) {
    // SDL clips the rectangle to the surface, so a block may reach over the edge.
    SDL_Rect r{x, y, w, h};
    SDL_FillRect(s, &r, SDL_MapRGBA(s->format, (c >> 16) & 0xFF, (c >> 8) & 0xFF, c & 0xFF, 255));
}

}  // namespace

namespace {

// Started straight into the lab, nothing has loaded the tables the dungeon reads.
template <class Table>
void LoadTableIfAbsent() {
    // A table that is already loaded is left alone, so entering the lab from the running game does
    // not replace its data. If the text cannot be loaded, the table stays absent and nothing is
    // logged here.
    if (Framework::MasterManager::Get<Table>()) return;
    if (auto text = engine::Resources::LoadText(std::string("Texts/Master/") + Table::MasterName))
        Framework::MasterManager::CreateHeap(Table::MasterName, *text);
}

}  // namespace

void LabScene::EnsureMasters() {
    Framework::PlayerPrefsEx::Initialize();
    LoadTableIfAbsent<DungeonMaster>();
    LoadTableIfAbsent<DungeonMapMaster>();
    LoadTableIfAbsent<DungeonEnemyGroupMaster>();
    LoadTableIfAbsent<CharaMaster>();
    // And the translations, so the lab reads in the player's language too.
    LoadTableIfAbsent<Framework::AutoLocalizationMaster>();
    Framework::AutoLocalizationService::Install(engine());
}

// The tables come first because the floor views read them while building. The seed is taken before
// Rebuild, which seeds the generator from seed_ and would otherwise replace the current seed.
void LabScene::Start() {
    EnsureMasters();
    seed_ = engine::Random::CurrentSeed();
    Rebuild();
}

void LabScene::Update() {
    using engine::Input;
    using engine::Key;
    // The arrow keys (and a controller's d-pad) are the lab's own; Tab moves the focus over the lab's
    // buttons, and once it is on one the keys belong to it.
    auto* events = engine::EventSystem::Current();
    if (events) events->KeepArrowKeys();
    // While a button has the focus none of the lab's keys act, so Enter and Space do not also step
    // the walk or change the seed.
    if (!(events && events->focused())) {
        if (Input::GetKeyDown(Key::Right))
            NextView();
        else if (Input::GetKeyDown(Key::Left))
            PreviousView();
        if (Input::GetKeyDown(Key::Space)) NewSeed();
        if (Input::GetKeyDown(Key::Up)) SizeUp();
        if (Input::GetKeyDown(Key::Down)) SizeDown();
        if (Input::GetKeyDown(Key::Enter)) Step();
    }

    // From here on only the route view's walking marker is handled, and it keeps moving even while
    // a button has the focus.
    if (view_ != View::Route || !dungeonController) return;
    markerClock_ += engine::Time::deltaTime();
    if (markerClock_ < markerInterval) return;
    // The time left over is dropped, so a long frame moves the marker by one tile and not by
    // several.
    markerClock_ = 0;
    const auto* rc = dungeonController->routeController.get();
    if (!rc || rc->mainRouteTileList.empty()) return;
    // Wraps from the last tile to the first, so the walk repeats. The check for an empty list
    // above also keeps the modulo from dividing by zero.
    markerIndex_ = (markerIndex_ + 1) % static_cast<int>(rc->mainRouteTileList.size());
    DrawRoute();
}

// Also reached with numbers from ops and button arguments, so a value outside the views is
// ignored. Asking for the current view builds it again.
void LabScene::ShowView(int view) {
    if (view < 0 || view >= ViewCount) return;
    view_ = static_cast<View>(view);
    Rebuild();
}

void LabScene::NextView() { ShowView((static_cast<int>(view_) + 1) % ViewCount); }
// Adding ViewCount - 1 steps back by one without a negative operand, which % would turn into a
// negative index: view 0 leads to the last view.
void LabScene::PreviousView() { ShowView((static_cast<int>(view_) + ViewCount - 1) % ViewCount); }

void LabScene::NewSeed() {
    // The lab's pictures start from their shown seed, so a run with --seed N shows picture N again.
    seed_ = static_cast<uint32_t>(engine::Random::Range(1, 1 << 30));
    Rebuild();
}

void LabScene::SizeUp() { ChangeSize(1); }
void LabScene::SizeDown() { ChangeSize(-1); }

// Changes whichever size belongs to the current view. Both maze views share one index, as do the
// two floor views and the two tile-map views, so the choice carries over between them. Sizes and
// floors stop at their ends, while the tile maps go round.
void LabScene::ChangeSize(int delta) {
    switch (view_) {
        case View::Maze:
        case View::ScaledMaze:
            mazeSizeIndex_ = std::clamp(mazeSizeIndex_ + delta, 0, MazeCount - 1);
            break;
        case View::Dungeon:
            dungeonSizeIndex_ = std::clamp(dungeonSizeIndex_ + delta, 0, DungeonCount - 1);
            break;
        case View::Route:
        case View::FloorMap: {
            // std::clamp needs its lower bound not to exceed the upper one, so the last floor is
            // at least 1 even if goalFloor is 0.
            const int last = std::max(1, StageInfoManager::Instance()->goalFloor);
            routeFloor_ = std::clamp(routeFloor_ + delta, 1, last);
            break;
        }
        case View::TiledFlat:
        case View::TiledQuarter: {
            const int n = static_cast<int>(tiledMapPaths.size());
            // The second modulo handles the step below zero: with 3 maps, index 0 and delta -1
            // give -1, then 2.
            if (n > 0) tiledIndex_ = ((tiledIndex_ + delta) % n + n) % n;
            break;
        }
    }
    Rebuild();
}

// From another view the first call only switches to the route; the marker moves from the next call
// on.
void LabScene::Step() {
    if (view_ != View::Route) {
        ShowView(static_cast<int>(View::Route));
        return;
    }
    const auto* rc = dungeonController ? dungeonController->routeController.get() : nullptr;
    if (!rc || rc->mainRouteTileList.empty()) return;
    // One progress step is three walk tiles.
    markerIndex_ = std::min(markerIndex_ + 3, static_cast<int>(rc->mainRouteTileList.size()) - 1);
    // Restarting the clock gives the new position a full interval before the timed walk moves on.
    markerClock_ = 0;
    DrawRoute();
}

std::string LabScene::ViewName() const { return ViewNames[static_cast<int>(view_)]; }

void LabScene::Rebuild() {
    // Seeding before anything is drawn makes a picture depend on the seed and not on what was
    // shown earlier, so going back to a view shows the same maze or dungeon again.
    engine::Random::Seed(seed_);
    // The floor map is drawn by the tile-map container as well, so it counts as a tiled view and
    // hides the picture.
    const bool tiled = view_ == View::TiledFlat || view_ == View::TiledQuarter || view_ == View::FloorMap;
    // The old view is cleared before the switch because the floor and tile-map views fill the same
    // container.
    if (auto* controller = dungeonController.get()) controller->Clear();
    ClearStageButtons();
    if (auto* img = mapImage.get()) img->sceneObject()->SetActive(!tiled);
    if (auto* m = marker.get()) m->sceneObject()->SetActive(view_ == View::Route);
    if (auto* t = tiledMap.get()) {
        t->DeleteWorld();
        t->cachedSceneObject()->SetActive(tiled);
    }
    switch (view_) {
        case View::Maze:
            BuildMaze(false);
            break;
        case View::ScaledMaze:
            BuildMaze(true);
            break;
        case View::Dungeon:
            BuildDungeon();
            break;
        case View::Route:
            BuildRoute();
            break;
        case View::FloorMap:
            BuildFloorMap();
            break;
        case View::TiledFlat:
            BuildTiled(false);
            break;
        case View::TiledQuarter:
            BuildTiled(true);
            break;
    }
}

// Paints one square of cellPx pixels per cell and scales the image to fit MapBox with its
// proportions kept. colours must hold at least gridW * gridH entries, row by row. If there is no
// image or surface, or the grid is empty, the previous picture stays.
void LabScene::ShowPicture(int gridW, int gridH, const std::vector<uint32_t>& colours, int cellPx) {
    auto* img = mapImage.get();
    if (!img || gridW <= 0 || gridH <= 0) return;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, gridW * cellPx, gridH * cellPx, 32, SDL_PIXELFORMAT_RGBA32);
    if (!s) return;
    for (int y = 0; y < gridH; ++y)
        for (int x = 0; x < gridW; ++x)
            Block(s, x * cellPx, y * cellPx, cellPx, cellPx, colours[static_cast<std::size_t>(x + y * gridW)]);
    // The walk over the route floor: a line through the tile centres, the walked part in a warmer colour.
    if (view_ == View::Route && dungeonController && dungeonController->routeController) {
        const auto& walk = dungeonController->routeController->mainRouteTileList;
        const int t = std::max(1, cellPx / 3);
        for (std::size_t i = 1; i < walk.size(); ++i) {
            const int ax = walk[i - 1]->X() * cellPx + cellPx / 2, ay = walk[i - 1]->Y() * cellPx + cellPx / 2;
            const int bx = walk[i]->X() * cellPx + cellPx / 2, by = walk[i]->Y() * cellPx + cellPx / 2;
            // Segment i joins tiles i - 1 and i, so with the marker on tile 0 no segment counts as
            // walked.
            const uint32_t c = static_cast<int>(i) <= markerIndex_ ? WalkDone : WalkAhead;
            // The bar covers both centres plus half its thickness at either end, so that turns
            // join without a notch. With 6-pixel cells, thickness 2 and a step from (1, 1) to (2,
            // 1), it starts at (8, 8) and measures 8 x 2.
            Block(s, std::min(ax, bx) - t / 2, std::min(ay, by) - t / 2, std::abs(bx - ax) + t, std::abs(by - ay) + t,
                  c);
        }
    }
    texture_ = engine::Texture::FromSurface(s, "LabMap");
    auto sprite = std::make_shared<engine::Sprite>();
    sprite->texture = texture_;
    sprite->name = "LabMap";
    sprite->w = gridW * cellPx;
    sprite->h = gridH * cellPx;
    img->sprite = sprite;
    const float scale = std::min(MapBox / static_cast<float>(sprite->w), MapBox / static_cast<float>(sprite->h));
    img->rectTransform().sizeDelta = {sprite->w * scale, sprite->h * scale};
    // PlaceMarker divides the shown width by gridW_, so these must describe the picture now on
    // screen.
    cellPx_ = cellPx;
    gridW_ = gridW;
    gridH_ = gridH;
}

void LabScene::UpdateTexts(const std::string& info, const std::string& legend) {
    if (auto* t = titleText.get()) t->SetText("地牢实验室 · " + ViewName());
    if (auto* t = infoText.get())
        t->SetText("视图 " + std::to_string(static_cast<int>(view_) + 1) + "/" + std::to_string(ViewCount) +
                   " · 种子 " + std::to_string(seed_) + "\n" + info);
    if (auto* t = legendText.get()) t->SetText(legend);
}

void LabScene::BuildMaze(bool scaled) {
    const int size = MazeSizes[mazeSizeIndex_];
    const int scale = scaled ? DungeonController::scale : 1;
    const std::vector<int> maze = DigMazeAlgorithm::CreateMaze(size, size, 1, 1, scale, 0, 1, 2);
    // This must equal the side of the grid CreateMaze returns, because ShowPicture reads the cells
    // with it as the row length.
    const int side = DigMazeAlgorithm::OddSize(size) * scale;
    std::vector<uint32_t> colours(maze.size());
    // The values match the last three arguments of CreateMaze above: 0 is wall and 2 the start,
    // and the rest is drawn as floor.
    for (std::size_t i = 0; i < maze.size(); ++i) colours[i] = maze[i] == 0 ? Wall : maze[i] == 2 ? StartColour : Floor;
    ShowPicture(side, side, colours, std::max(1, static_cast<int>(MapBox) / side));
    const std::string grid = std::to_string(side) + "×" + std::to_string(side);
    UpdateTexts("迷宫 " + std::to_string(size) + "×" + std::to_string(size) +
                    (scaled ? " 放大 3 倍 → " + grid : " → " + grid) + " · 起点 (1, 1)",
                Swatch(Wall, "墙  ") + Swatch(Floor, "通道  ") + Swatch(StartColour, "起点") + "\n" +
                    Words(scaled ? "每个迷宫格放大为 3×3 的方块，起点在方块中心。"
                                 : "完美迷宫：任意两格之间只有一条路，没有回环。"));
}

// Paints in layers: first each area's tint with a darker border, then the floor over it. The areas
// cover the whole map without overlapping, so the tint remains exactly where there is wall.
void LabScene::BuildDungeon() {
    const int size = DungeonSizes[dungeonSizeIndex_];
    DungeonGenerator::RoomSettings settings;
    settings.minWidth = 4;
    settings.minHeight = 4;
    settings.bigRoomRate = 6;
    // With minimums of 4, a side is cut from 12 cells up and leaves parts of at least 6. An area
    // that could be cut stays whole 6 times in 100.
    settings.maxWallThicknessInArea = 2;
    DungeonGenerator::Layout layout;
    const std::vector<int> map = DungeonGenerator::Generate(size, size, settings, &layout);
    std::vector<uint32_t> colours(map.size(), Wall);
    // The map marks rooms and corridors alike with 1, so room cells are noted here to tell them
    // apart. A corridor cell that lies inside a room is coloured as room.
    std::vector<char> inRoom(map.size(), 0);
    for (std::size_t a = 0; a < layout.areas.size(); ++a) {
        const auto& area = layout.areas[a];
        const uint32_t tint = Pastel(static_cast<int>(a));
        for (int y = area.y; y < area.y + area.height; ++y)
            for (int x = area.x; x < area.x + area.width; ++x) {
                const bool edge =
                    x == area.x || y == area.y || x == area.x + area.width - 1 || y == area.y + area.height - 1;
                colours[static_cast<std::size_t>(x + y * size)] = edge ? Darker(tint, 0.25) : tint;
            }
        const auto& r = area.room;
        // The limits keep the index inside the grid, since a room keeps its minimum size even in
        // an area too small for it.
        for (int y = std::max(0, r.y); y < std::min(size, r.y + r.height); ++y)
            for (int x = std::max(0, r.x); x < std::min(size, r.x + r.width); ++x)
                inRoom[static_cast<std::size_t>(x + y * size)] = 1;
    }
    for (std::size_t i = 0; i < map.size(); ++i)
        if (map[i] == 1) colours[i] = inRoom[i] ? Room : Corridor;
    ShowPicture(size, size, colours, std::max(1, static_cast<int>(MapBox) / size));
    UpdateTexts("地牢 " + std::to_string(size) + "×" + std::to_string(size) + " · " +
                    std::to_string(layout.areas.size()) + " 个区域 · " + std::to_string(layout.passages.size()) +
                    " 条通道",
                Words("区域各用一种底色，深色边是区域边界") + "\n" + Swatch(Room, "房间  ") +
                    Swatch(Corridor, "通道  ") + Swatch(Pastel(0), "区域内的墙"));
}

// Selects the route dungeon and floor, then has the controller make the floor's data. On false the
// caller must stop, because routeController may not hold a usable floor.
bool LabScene::MakeFloor() {
    auto* stage = StageInfoManager::Instance();
    // The stage is initialised only when it holds another dungeon or no model. Doing it on each
    // rebuild would set routeFloor_ back to the saved floor and undo SizeUp and SizeDown.
    if (stage->currentDungeonId != RouteDungeonId || !stage->dungeonModel) {
        // The route floor is the dungeon's own: it opens on the saved floor, and its maze stays the
        // saved one across seeds and restarts (a floor of another size digs its own).
        stage->Initialize(RouteDungeonId);
        routeFloor_ = std::clamp(stage->currentFloor, 1, std::max(1, stage->goalFloor));
    }
    // The size and start position below belong to the current floor, so the floor is set before
    // they are read.
    stage->SetFloor(routeFloor_);
    auto* controller = dungeonController.get();
    if (!controller) return false;
    controller->Clear();
    const int size = stage->currentMapSize;
    const int sx = static_cast<int>(stage->startPosition.x), sy = static_cast<int>(stage->startPosition.y);
    if (!controller->CreateData(size, size, sx, sy)) {
        UpdateTexts("这一层无法生成（见日志）", "");
        return false;
    }
    return true;
}

void LabScene::BuildRoute() {
    if (!MakeFloor()) return;
    auto* controller = dungeonController.get();
    // The new floor may have a shorter walk, so the old marker index cannot be kept.
    markerIndex_ = 0;
    markerClock_ = 0;
    const RouteController& rc = *controller->routeController;
    // Tiles that match no case below keep the wall colour.
    routeBase_.assign(rc.tiles.size(), Wall);
    for (std::size_t i = 0; i < rc.tiles.size(); ++i) {
        const Tile& t = rc.tiles[i];
        // The first match wins, so a walkable centre tile keeps its colour even if it also carries
        // the bump or route flag.
        if (t.isMove)
            routeBase_[i] = CentreLine;
        else if (t.id == rc.floorId && t.HasFlag(Tile::FlagBumpWall))
            routeBase_[i] = BumpFloor;
        else if (t.id != rc.wallId)
            routeBase_[i] = t.HasFlag(Tile::FlagRoute) ? RouteArea : Floor;
    }
    // Start and goal are coloured after the loop because they would otherwise be covered by the
    // colour of their tile kind.
    if (rc.startTile) routeBase_[static_cast<std::size_t>(rc.startTile->index)] = StartColour;
    if (rc.goalTile) routeBase_[static_cast<std::size_t>(rc.goalTile->index)] = Goal;
    DrawRoute();
}

// Repaints from the stored base colours after each marker move; the walked part of the line is
// painted into the picture, so moving the marker alone would not update it.
void LabScene::DrawRoute() {
    auto* controller = dungeonController.get();
    if (!controller || !controller->routeController || routeBase_.empty()) return;
    const RouteController& rc = *controller->routeController;
    const int w = rc.Width(), h = rc.Height();
    ShowPicture(w, h, routeBase_, std::max(1, static_cast<int>(MapBox) / std::max(w, h)));
    // Comes after ShowPicture, which sets the image size and grid width the marker position is
    // worked out from.
    PlaceMarker();
    auto* stage = StageInfoManager::Instance();
    const int walk = static_cast<int>(rc.mainRouteTileList.size());
    // Three walk tiles make one progress step, as in Step, so marker index 7 shows as step 2.
    const int progress = walk > 0 ? markerIndex_ / 3 : 0;
    UpdateTexts("地牢 1 第 " + std::to_string(stage->currentFloor) + "/" + std::to_string(stage->goalFloor) +
                    " 层 · 尺寸 " + std::to_string(stage->currentMapSize) + " → " + std::to_string(w) + "×" +
                    std::to_string(h) + " · 步 " + std::to_string(progress) + "/" + std::to_string(rc.maxProrgess),
                Swatch(CentreLine, "可走中心线  ") + Swatch(RouteArea, "路线范围  ") + Swatch(BumpFloor, "凹凸墙\n") +
                    Swatch(WalkDone, "已走  ") + Swatch(WalkAhead, "未走  ") + Swatch(StartColour, "起点  ") +
                    Swatch(Goal, "终点") + "\n" + Words("这一层的迷宫已存档，换种子也不会重挖"));
}

void LabScene::PlaceMarker() {
    auto* m = marker.get();
    auto* controller = dungeonController.get();
    auto* img = mapImage.get();
    if (!m || !controller || !controller->routeController || !img || !img->sprite) return;
    const auto& walk = controller->routeController->mainRouteTileList;
    if (walk.empty()) return;
    const Tile* t = walk[static_cast<std::size_t>(std::clamp(markerIndex_, 0, static_cast<int>(walk.size()) - 1))];
    const auto* rt = &img->rectTransform();
    const float cell = rt->sizeDelta.x / static_cast<float>(gridW_);
    if (auto* mt = &m->rectTransform()) {
        // Grid positions count from the top left with y downwards, while the marker is placed from
        // the picture's centre with y upwards. In a picture 500 units wide and high with 10 cells
        // a side, tile (0, 0) goes to (-225, 225).
        mt->anchoredPosition = {(t->X() + 0.5f) * cell - rt->sizeDelta.x / 2,
                                rt->sizeDelta.y / 2 - (t->Y() + 0.5f) * cell};
        // The marker spans a little over two cells, but at least 10 units so that it stays visible
        // on large floors.
        const float side = std::max(10.0f, cell * 2.2f);
        mt->sizeDelta = {side, side};
    }
}

void LabScene::BuildTiled(bool quarter) {
    auto* container = tiledMap.get();
    if (!container || tiledMapPaths.empty()) return;
    const std::string& path = tiledMapPaths[static_cast<std::size_t>(tiledIndex_)];
    Framework::TiledData data;
    auto text = engine::Resources::LoadText(path);
    // Holds the message for a file that cannot be loaded; Load gets the same string to report its
    // own errors in.
    std::string error = path + ": the map file is missing";
    loadedMap_ = text ? Framework::TiledBase::Load<Framework::TiledMap>(*text, path, &error) : nullptr;
    if (!loadedMap_) {
        engine::Log::Error("LabScene: " + error);
        UpdateTexts("地图读取失败：" + error, "");
        return;
    }
    Framework::TiledMap& map = *loadedMap_;
    container->quarterView = quarter;
    for (int i = 0; i < static_cast<int>(container->mapLayerList.size()); ++i) container->SetSpriteSheet(i, "");
    // The slanted view uses 64 x 32 chips whatever the map's own tile size is; the flat view takes
    // the size from the map.
    const int chipW = quarter ? 64 : map.tilewidth;
    const int chipH = quarter ? 32 : map.tileheight;
    container->Initialze(map.width, map.height, chipW, chipH);
    const int placed = container->CreateWorldFromTiledMap(map);
    // Runs after the container is filled, because the buttons take their chip size, projection and
    // offset from its layer 0.
    PlaceStageButtons(map, quarter);

    float extentW, extentH;
    engine::Vec2 offset{0, 0};
    if (quarter) {
        // On the slanted view columns and rows both run diagonally, so width and height each
        // depend on their sum. A 20 x 10 map is 15 * 64 = 960 wide and 15 * 32 + 64 = 544 high,
        // which includes two extra chip heights.
        extentW = (map.width + map.height) * 0.5f * chipW;
        extentH = (map.width + map.height) * 0.5f * chipH + chipH * 2;
    } else {
        extentW = static_cast<float>(map.width * chipW);
        extentH = static_cast<float>(map.height * chipH);
    }
    // The flat map is shifted by half the distance between its first and last tile centres, so 20
    // columns of 32 give -304. The slanted one needs only a vertical shift. Both are in unscaled
    // units, as FitContainer applies the scale.
    if (!quarter)
        offset = {-(map.width - 1) * 0.5f * chipW,
                  ((map.height - 1) * 0.5f + Framework::Map2DLayer::DrawOffsetY) * chipH};
    else
        offset = {0, -Framework::Map2DLayer::DrawOffsetY * chipH + chipH * 0.5f};
    FitContainer(extentW, extentH, offset);
    std::string tilesets;
    for (const auto& ts : map.tilesets)
        tilesets += (tilesets.empty() ? "" : "、") + ts->name + "(" + std::to_string(ts->firstgid) + ")";
    std::string layers;
    for (const auto& l : map.layers) layers += (layers.empty() ? "" : "/") + l.name;
    // Without a slash rfind returns npos, and adding 1 wraps it to 0, so the whole path is shown.
    const std::string file = path.substr(path.rfind('/') + 1);
    UpdateTexts(file + " 「" + map.properties.GetString("stageName") + "」 " + std::to_string(map.width) + "×" +
                    std::to_string(map.height) + " · " + std::to_string(placed) + " 个图块",
                Words("图层 " + layers + "\n图块集 " + tilesets + (quarter ? " · 斜视 64×32" : " · 平面 32×32")));
}

// The handles give null for buttons that are already gone, and those are skipped. A chosenStage_
// of -1 means that no stage is chosen.
void LabScene::ClearStageButtons() {
    for (auto& h : stageButtons_)
        if (auto* obj = h.get()) obj->Destroy();
    stageButtons_.clear();
    chosenStage_ = -1;
}

// Stage pads of the marker layer become stage buttons, numbered in reading order: the first three open,
// with fewer stars the further on they are.
void LabScene::PlaceStageButtons(Framework::TiledMap& map, bool quarter) {
    auto* container = tiledMap.get();
    const Framework::Layer* layer = map.GetLayer("Marker");
    if (!container || !layer) return;
    const Framework::Map2DLayer* ground = container->LayerAt(0);
    int index = 0;
    for (int row = 0; row < layer->height; ++row)
        for (int column = 0; column < layer->width; ++column) {
            const int gid = layer->GetSerialtileId(column, row);
            // In Tiled maps gid 0 is an empty cell and belongs to no tileset.
            const Framework::Tileset* ts = gid > 0 ? map.FindTileset(gid) : nullptr;
            const Framework::Property* props = ts ? ts->GetTileProperty(gid) : nullptr;
            if (!props || props->GetString("object") != "stage_marker") continue;
            auto obj = engine::SceneObject::NewDetached("Stage" + std::to_string(index + 1));
            auto* chip = obj->AddComponent<Framework::TiledButtonChip>();
            container->cachedSceneObject()->AddChild(obj);
            chip->chipSize = ground ? ground->chipSize : engine::Vec2{32, 32};
            // Indices 0, 1 and 2 are open with 3, 2 and 1 stars; from index 3 on a stage is closed
            // with none.
            chip->Setup(index, index < 3, std::max(0, 3 - index));
            // The callback gets a stage number counted from 0, so 1 is added wherever it is shown
            // or logged.
            chip->onTouched = [this](int stage) {
                chosenStage_ = stage;
                engine::Log::Info("LabScene: stage " + std::to_string(stage + 1) + " chosen");
                if (auto* t = infoText.get())
                    t->SetText("视图 " + std::to_string(static_cast<int>(view_) + 1) + "/" + std::to_string(ViewCount) +
                               " · 种子 " + std::to_string(seed_) + "\n选择了第 " + std::to_string(stage + 1) + " 关");
            };
            engine::Vec2 p{static_cast<float>(column), static_cast<float>(row)};
            // The flat view uses column and row directly as the position; the slanted one needs
            // them projected the way the ground layer projects its tiles.
            if (quarter && ground) p = ground->projection.Project(p.x, p.y, 0);
            chip->SetPosition(p.x, p.y + (ground ? ground->drawOffsetY : 0));
            stageButtons_.push_back(obj->handle());
            ++index;
        }
}

// Scales both axes by the smaller ratio, so the whole extent fits the square MapBox. The offset is
// scaled too, because it is given in the container's own units but applied outside its scale. Both
// extents must be above zero.
void LabScene::FitContainer(float extentW, float extentH, engine::Vec2 offset) {
    auto* container = tiledMap.get();
    if (!container) return;
    const float scale = std::min(MapBox / extentW, MapBox / extentH);
    if (auto* rt = container->cachedTransform()) {
        rt->localScale = {scale, scale, 1};
        rt->anchoredPosition = {offset.x * scale, offset.y * scale};
    }
}

void LabScene::BuildFloorMap() {
    auto* container = tiledMap.get();
    // The container is checked first, so no floor is made when there is nothing to show it in.
    if (!container || !MakeFloor()) return;
    // Set before CreateTiledMap, since the flat tile-map view may have left the container in flat
    // mode.
    container->quarterView = true;
    auto* controller = dungeonController.get();
    controller->CreateTiledMap();
    const RouteController& rc = *controller->routeController;
    const float chipW = DungeonController::ChipWidth, chipH = DungeonController::ChipHeight;
    const float half = (rc.Width() + rc.Height()) * 0.5f;
    FitContainer(half * chipW, half * chipH + chipH * 2,
                 {0, -Framework::Map2DLayer::DrawOffsetY * chipH + chipH * 0.5f});
    auto* stage = StageInfoManager::Instance();
    // Lists each picture name with its lot from the table at the same index. Index 0 and names
    // without a lot are left out.
    auto pictures = [](const std::map<int, std::string>& names, const std::vector<int>& lots) {
        std::string out;
        for (const auto& [index, name] : names)
            if (index > 0 && static_cast<std::size_t>(index) < lots.size())
                out += (out.empty() ? "" : " · ") + name + " " + std::to_string(lots[static_cast<std::size_t>(index)]);
        return out;
    };
    UpdateTexts(
        "地牢 1 第 " + std::to_string(stage->currentFloor) + "/" + std::to_string(stage->goalFloor) + " 层 · " +
            std::to_string(rc.Width()) + "×" + std::to_string(rc.Height()) + " · " +
            std::to_string(container->LayerAt(0)->TileCount()) + " 块地面 · " +
            std::to_string(container->LayerAt(1)->TileCount()) + " 块墙",
        Words("地面 " + pictures(stage->dungeonFloorSpriteNameDict, stage->dungeonFloorSpriteLotList) + "\n墙 " +
              pictures(stage->dungeonWallSpriteNameDict, stage->dungeonWallSpriteLotList) + " · 两端是起点和终点台阶"));
}

// Sets the label and connects the click. Without a Button component the label is still set, but
// nothing reacts to clicks.
void LabButton::Start() {
    auto* obj = cachedSceneObject();
    if (!obj) return;
    if (auto* labelObj = obj->Find("Label"))
        if (auto* text = labelObj->GetComponent<engine::Text>()) text->SetText(label);
    auto* button = obj->GetComponent<engine::Button>();
    if (!button) return;
    // The button sits on this object and goes with it.
    button->onClick
        .AddListener([this] {
            // The scene is looked up on each click, so it does not matter whether it or the button
            // starts first, and a click without a lab does nothing.
            auto* world = this->world();
            auto* lab = world ? world->FindObjectOfType<LabScene>() : nullptr;
            if (!lab) return;
            if (action == "ShowView")
                lab->ShowView(arg);
            else if (action == "NewSeed")
                lab->NewSeed();
            else if (action == "SizeUp")
                lab->SizeUp();
            else if (action == "SizeDown")
                lab->SizeDown();
            else if (action == "Step")
                lab->Step();
            else
                engine::Log::Warning("LabButton: unknown action " + action);
        })
        .Release();
}

// Compares its view number with the lab's current view on each frame, so the highlight also
// follows changes made by keys or ops. The sprite is loaded only when the selected state changes.
void LabButton::Update() {
    if (action != "ShowView") return;
    auto* world = this->world();
    auto* lab = world ? world->FindObjectOfType<LabScene>() : nullptr;
    auto* image = GetComponent<engine::Image>();
    if (!lab || !image) return;
    int selected = static_cast<int>(lab->CurrentView()) == arg ? 1 : 0;
    if (selected == shownSelected_) return;
    shownSelected_ = selected;
    if (auto sprite = engine::Resources::LoadSprite(selected ? selectedSprite : normalSprite)) image->sprite = sprite;
}

// These strings are separate from the C++ names, so renaming a member leaves the registered name
// as it was.
LUMIROSE_COMPONENT(LabScene, "LabScene") {
    t.base<Framework::SystemBehaviour>();
    t.field("mapImage", &LabScene::mapImage);
    t.field("marker", &LabScene::marker);
    t.field("titleText", &LabScene::titleText);
    t.field("infoText", &LabScene::infoText);
    t.field("legendText", &LabScene::legendText);
    t.field("tiledMap", &LabScene::tiledMap);
    t.field("dungeonController", &LabScene::dungeonController);
    t.field("tiledMapPaths", &LabScene::tiledMapPaths);
    t.field("markerInterval", &LabScene::markerInterval);
    t.op("ShowView", &LabScene::ShowView);
    t.op("NextView", &LabScene::NextView);
    t.op("PreviousView", &LabScene::PreviousView);
    t.op("NewSeed", &LabScene::NewSeed);
    t.op("SizeUp", &LabScene::SizeUp);
    t.op("SizeDown", &LabScene::SizeDown);
    t.op("Step", &LabScene::Step);
}

// The action must be one of the words compared in LabButton::Start. Only ShowView uses arg, as the
// numeric value of the view to show.
LUMIROSE_COMPONENT(LabButton, "LabButton") {
    t.base<Framework::SystemBehaviour>();
    t.field("label", &LabButton::label);
    t.field("action", &LabButton::action);
    t.field("arg", &LabButton::arg);
}

}  // namespace Client::Game
