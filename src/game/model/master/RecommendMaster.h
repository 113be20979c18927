/*
 * Declares the recommendation row and its table, which adds no lookup of its own to the base
 * class.
 */
#pragma once

// Other games of ours recommended to the player.

#include <string>

#include "framework/data/MasterBase.h"

namespace Client::Game {

class RecommendModel : public Framework::ColumnModel<RecommendModel> {
public:
    std::string bundle_id;
    std::string ios_url;
    std::string android_url;
    std::string text;
    std::string image_url;
    // The only numeric column; it is 0 in a row until something sets it.
    int lot = 0;

    [[nodiscard]] static const Framework::ColumnSet<RecommendModel>& Columns();
};

class RecommendMaster : public Framework::MasterBase<RecommendModel> {
public:
    static constexpr const char* MasterName = "RecommendMaster";

    RecommendMaster() : MasterBase(MasterName) {}
};

}  // namespace Client::Game
