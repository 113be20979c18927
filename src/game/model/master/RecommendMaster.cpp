/*
 * Binds the column names of the recommend table to the fields of its row type, in a list built
 * once on the first call.
 */
#include "game/model/master/RecommendMaster.h"

namespace Client::Game {

const Framework::ColumnSet<RecommendModel>& RecommendModel::Columns() {
    using M = RecommendModel;
    static const Framework::ColumnSet<M> columns{
        {"bundle_id", &M::bundle_id}, {"ios_url", &M::ios_url},     {"android_url", &M::android_url},
        {"text", &M::text},           {"image_url", &M::image_url}, {"lot", &M::lot},
    };
    return columns;
}

}  // namespace Client::Game
