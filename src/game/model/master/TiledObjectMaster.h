/*
 * Declares one tile-object row and the table class that holds such rows under a fixed name and
 * finds them by id.
 */
#pragma once

// Tile-map objects: blocks with a level and parameters.

#include <string>

#include "framework/data/MasterBase.h"

namespace Client::Game {

class TiledObjectModel : public Framework::ColumnModel<TiledObjectModel> {
public:
    int evolutionId = 0;
    int blocktype = 0;
    int level = 0;
    int param1 = 0;
    int param2 = 0;
    int param3 = 0;
    std::string spriteName;

    [[nodiscard]] static const Framework::ColumnSet<TiledObjectModel>& Columns();
};

class TiledObjectMaster : public Framework::MasterBase<TiledObjectModel> {
public:
    // The constructor hands this name to the base, so it identifies the table there.
    static constexpr const char* MasterName = "TiledObjectMaster";

    TiledObjectMaster() : MasterBase(MasterName) {}

    [[nodiscard]] const TiledObjectModel* Get(int tiledId) const;
};

}  // namespace Client::Game
