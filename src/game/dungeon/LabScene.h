#pragma once

// The dungeon lab: a developer's scene that shows each map system at work. A dug maze and its scaled
// form, a generated dungeon with its areas, rooms and corridors, a route floor with its walk and a
// marker following it, the same floor laid out as quarter-view tiles, and a puzzle-stage map from the Tiled editor,
// flat and in quarter view. Buttons and keys switch views, draw a new seed and change sizes; the seed on screen makes a
// picture again with --seed.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/render/Texture.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "framework/core/SystemBehaviour.h"
#include "framework/tiled/MapContainer.h"
#include "game/dungeon/DungeonController.h"
#include "game/dungeon/DungeonGenerator.h"

namespace Client::Game {

class LabScene : public Framework::SystemBehaviour {
public:
    enum class View { Maze = 0, ScaledMaze, Dungeon, Route, FloorMap, TiledFlat, TiledQuarter };
    static constexpr int ViewCount = 7;
    static constexpr float MapBox = 600;  // the map area's side on the canvas
    static constexpr int RouteDungeonId = 1;

    engine::Handle<engine::Image> mapImage;
    engine::Handle<engine::Image> marker;
    engine::Handle<engine::Text> titleText;
    engine::Handle<engine::Text> infoText;
    engine::Handle<engine::Text> legendText;
    engine::Handle<Framework::MapContainer> tiledMap;
    engine::Handle<DungeonController> dungeonController;
    std::vector<std::string> tiledMapPaths{"Texts/Tiled/PuzzleStage/stage_001", "Texts/Tiled/PuzzleStage/stage_002"};
    float markerInterval = 0.08f;

    void Start() override;
    void Update() override;

    // Operations for the buttons (and scripts).
    void ShowView(int view);
    void NextView();
    void PreviousView();
    void NewSeed();
    void SizeUp();
    void SizeDown();
    void Step();

    [[nodiscard]] View CurrentView() const { return view_; }
    [[nodiscard]] uint32_t Seed() const { return seed_; }
    [[nodiscard]] int MarkerIndex() const { return markerIndex_; }
    [[nodiscard]] int ChosenStage() const { return chosenStage_; }

private:
    void Rebuild();
    void BuildMaze(bool scaled);
    void BuildDungeon();
    void BuildRoute();
    void BuildTiled(bool quarter);
    void BuildFloorMap();
    bool MakeFloor();
    void FitContainer(float extentW, float extentH, engine::Vec2 offset);
    void DrawRoute();
    void PlaceMarker();
    void ShowPicture(int gridW, int gridH, const std::vector<uint32_t>& colours, int cellPx);
    void UpdateTexts(const std::string& info, const std::string& legend);
    void ChangeSize(int delta);
    void EnsureMasters();
    [[nodiscard]] std::string ViewName() const;

    View view_ = View::Maze;
    uint32_t seed_ = 0;
    int mazeSizeIndex_ = 2;
    int dungeonSizeIndex_ = 1;
    int routeFloor_ = 1;
    int tiledIndex_ = 0;
    int markerIndex_ = 0;
    int chosenStage_ = -1;
    float markerClock_ = 0;
    int cellPx_ = 1;
    int gridW_ = 0;
    int gridH_ = 0;
    std::shared_ptr<engine::Texture> texture_;
    std::unique_ptr<Framework::TiledMap> loadedMap_;
    std::vector<uint32_t> routeBase_;
    std::vector<engine::Handle<engine::SceneObject>> stageButtons_;
    void PlaceStageButtons(Framework::TiledMap& map, bool quarter);
    void ClearStageButtons();
};

// A lab button: sets its label and runs one LabScene operation when clicked.
class LabButton : public Framework::SystemBehaviour {
public:
    std::string label;
    std::string action;
    int arg = -1;
    // A view tab shows which view is on screen: the selected one in the pink face, the others lavender.
    std::string selectedSprite = "Sprites/UI/uiSheet#button_normal";
    std::string normalSprite = "Sprites/UI/uiSheet#button_normal_lavender";
    void Start() override;
    void Update() override;

private:
    int shownSelected_ = -1;  // 1 selected, 0 not, -1 not drawn yet
};

}  // namespace Client::Game
