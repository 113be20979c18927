#pragma once

// Pictures and captions for items and products, and the rarity frames of the cards.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/Texture.h"
#include "framework/core/Singleton.h"
#include "game/model/master/ItemMaster.h"

namespace Client::Game {

class ItemThumbnailController : public Framework::GameSingleton<ItemThumbnailController> {
public:
    static constexpr const char* idolSheetPathPrefix = "Sprites/Thumbnail/Idols/";
    static constexpr const char* nullSheetPath = "Sprites/Thumbnail/null";
    static constexpr const char* productSheetPath = "Sprites/Thumbnail/thumbnailSheet";
    // Where the rarity frames come from when the layout gives none: frame_1 … frame_6.
    static constexpr const char* frameSheetPath = "Sprites/UI/frameSheet";
    static constexpr int FrameCount = 6;
    // How many requests the card sheets are spread over at start-up; each loads one sheet a frame, so
    // the cards are in after (cards / this) frames.
    static constexpr size_t ParallelSheetRequests = 36;

    // Preloads the card sheets, builds the products and fills the frame list once.
    void Initialize() override;

    [[nodiscard]] std::shared_ptr<engine::Sprite> GetItemThumbnail(int itemId);
    [[nodiscard]] std::shared_ptr<engine::Sprite> GetProductThumbnail(int productId);
    [[nodiscard]] std::string GetProductThumbnailText(int productId);
    // Entry rare − 1 of the frame list; a rarity below 1 gives the first. None past the list's end.
    [[nodiscard]] std::shared_ptr<engine::Sprite> GetGachaFrameSprite(int rare);
    [[nodiscard]] bool IsReady() const { return _isReady; }

    // Where a picture is looked up: the sheet path and the sprite name. Empty path when the item is
    // unknown or of a kind without a sheet.
    struct SpriteRef {
        std::string path;
        std::string name;
    };
    [[nodiscard]] SpriteRef GetItemThumbnailRef(int itemId);

    std::map<ItemModel::ItemType, std::string> spriteSheetPath{{ItemModel::ItemType::Null, nullSheetPath},
                                                               {ItemModel::ItemType::Gem, productSheetPath},
                                                               {ItemModel::ItemType::Coin, productSheetPath}};
    std::vector<std::shared_ptr<engine::Sprite>> _gachaFrameSpriteList;
    const ItemMaster* itemMaster = nullptr;
    bool initialized = false;

private:
    [[nodiscard]] const ItemMaster* Items();
    [[nodiscard]] static std::shared_ptr<engine::Sprite> LoadSprite(const SpriteRef& ref);
    void LoadFrames();
    bool _isReady = false;
};

}  // namespace Client::Game
