#pragma once

// The gachas: one banner each, in display order, with an opening window.

#include <functional>
#include <string>
#include <vector>

#include "framework/data/MasterBase.h"

namespace Client::Game {

class GachaModel : public Framework::ColumnModel<GachaModel> {
public:
    // Declared for gachas priced in gems; no column uses it.
    enum class GachaType { Coin = 0, Gem = 1 };

    int gachaId = 0;
    int dispOrder = 0;
    std::string bannerTextureName;
    std::string openAt;
    std::string closeAt;
    // The gacha's title, written on a banner that has no picture.
    std::string name;

    [[nodiscard]] static const Framework::ColumnSet<GachaModel>& Columns();
};

class GachaMaster : public Framework::MasterBase<GachaModel> {
public:
    static constexpr const char* MasterName = "GachaMaster";
    // Answers whether openAt <= now <= closeAt on the game clock.
    using IsOpenFunction = std::function<bool(const std::string& openAt, const std::string& closeAt)>;

    GachaMaster() : MasterBase(MasterName) {}

    // Rows whose window holds the present moment, in file order. The clock is the caller's, so
    // the table stays free of it.
    [[nodiscard]] std::vector<const GachaModel*> GetOpenGachaList(const IsOpenFunction& isOpen) const;
    // Matches the gachaId column, not the row id.
    [[nodiscard]] const GachaModel* Get(int gachaId) const;
};

}  // namespace Client::Game
