#pragma once

// Rooms-and-corridors floors: the map is cut into areas by random cuts, each final area gets one room,
// and a random spanning tree of corridors joins neighbouring areas. Cells are 0 (wall) and 1 (floor).

#include <vector>

namespace Client::Game {

class DungeonGenerator {
public:
    // Maps wider or taller than this are refused (an empty result and a log line).
    static constexpr int MaxSide = 4096;

    struct RoomSettings {
        int minWidth = 4;
        int minHeight = 4;
        int bigRoomRate = 10;
        int maxWallThicknessInArea = 3;
    };

    struct Room {
        int x = 0;
        int y = 0;
        int width = 0;
        int height = 0;
    };

    // A width x height grid indexed [x, y]; writes outside it are ignored.
    class Map {
    public:
        Map(int width, int height);
        void Set(int x, int y, int v);
        [[nodiscard]] int Get(int x, int y) const;
        [[nodiscard]] int Width() const { return _width; }
        [[nodiscard]] int Height() const { return _height; }
        [[nodiscard]] std::vector<int> RowMajor() const { return _cells; }

    private:
        int _width;
        int _height;
        std::vector<int> _cells;
    };

    class Area {
    public:
        Area(int x, int y, int width, int height, const RoomSettings& roomSettings);

        int x;
        int y;
        int width;
        int height;
        RoomSettings roomSettings;
        Room room;

        [[nodiscard]] bool IsDividableHorizontal() const { return width >= 2 * roomSettings.minWidth + 4; }
        [[nodiscard]] bool IsDividableVertical() const { return height >= 2 * roomSettings.minHeight + 4; }
        [[nodiscard]] bool IsDividable() const { return IsDividableHorizontal() || IsDividableVertical(); }
        [[nodiscard]] int MinWidth() const { return roomSettings.minWidth + 2; }
        [[nodiscard]] int MinHeight() const { return roomSettings.minHeight + 2; }

        [[nodiscard]] std::vector<Area> Divide() const;
        [[nodiscard]] std::vector<Area> DivideOnceIfPossible() const;
        [[nodiscard]] Room GenerateRoom() const;
        void WriteToMap(Map& map) const;
    };

    // Joins two areas, given by their index in the area list.
    struct Passage {
        int areas[2] = {0, 0};
        void WriteToMap(Map& map, const std::vector<Area>& areaList) const;
    };

    // The last generation's parts, for views that colour them.
    struct Layout {
        std::vector<Area> areas;
        std::vector<Passage> passages;
    };

    [[nodiscard]] static std::vector<int> Generate(int width, int height, const RoomSettings& roomSettings,
                                                   Layout* layout = nullptr);
    [[nodiscard]] static std::vector<Passage> GeneratePassagesByArea(const std::vector<Area>& areas);
    [[nodiscard]] static bool IsAdjacently(const Area& area1, const Area& area2);
    [[nodiscard]] static bool IsAllAreaConnected(const std::vector<Area>& areas, const std::vector<Passage>& passages1,
                                                 const std::vector<Passage>& passages2);
};

}  // namespace Client::Game
