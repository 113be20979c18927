#include "game/controller/ItemThumbnailController.h"

#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/resources/Resources.h"
#include "framework/core/ResourceManager.h"
#include "framework/data/MasterManager.h"
#include "game/controller/ProductController.h"

namespace Client::Game {
namespace {

void WarnMissing(const char* what, int id) {
    engine::Log::Warning(std::string("[ItemThumbnailController] ") + what + "[" + std::to_string(id) +
                         "]がマスターにありません");
}

}  // namespace

void ItemThumbnailController::Initialize() {
    if (initialized) return;
    auto* resources = Framework::ResourceManager::Instance();
    resources->LoadSpriteSheets({nullSheetPath});
    // One sheet per card, and every request loads one path a frame: the cards go as several requests
    // side by side, dealt out in turn (card i to request i mod n), so each frame loads the next n cards
    // of the table and the table order of the loads stays as it is.
    std::vector<std::vector<std::string>> requests(ParallelSheetRequests);
    size_t cards = 0;
    if (const auto* items = Items())
        for (const ItemModel* item : items->allList())
            if (item->GetItemType() == ItemModel::ItemType::Idol)
                requests[cards++ % requests.size()].push_back(idolSheetPathPrefix + item->thumbnail);
    for (auto& request : requests)
        if (!request.empty()) resources->LoadSpriteSheets(request);
    resources->ResourcesLoaded([handle = handleAs<ItemThumbnailController>()] {
        if (auto* self = handle.get()) self->_isReady = true;
    });
    ProductController::Instance()->Initialize();
    if (_gachaFrameSpriteList.empty()) LoadFrames();
    initialized = true;
}

void ItemThumbnailController::LoadFrames() {
    auto sheet = engine::Resources::LoadSpriteSheet(frameSheetPath);
    if (!sheet) {
        engine::Log::Warning(std::string("[ItemThumbnailController] no rarity frames at ") + frameSheetPath);
        return;
    }
    for (int rarity = 1; rarity <= FrameCount; ++rarity)
        _gachaFrameSpriteList.push_back(sheet->Find("frame_" + std::to_string(rarity)));
    // A rare card's glow takes its frame's colour at the frame's centre (see GachaItemFrameContainer):
    // those pixels are read now on a worker, or the first draw would decode the whole sheet in its frame.
    std::map<engine::Texture*, std::vector<std::pair<int, int>>> centres;
    for (const auto& frame : _gachaFrameSpriteList)
        if (frame && frame->texture)
            centres[frame->texture.get()].emplace_back(frame->x + frame->w / 2, frame->y + frame->w / 2);
    for (auto& [texture, points] : centres) texture->PrefetchPixels(points);
}

const ItemMaster* ItemThumbnailController::Items() {
    if (!itemMaster) itemMaster = Framework::MasterManager::Get<ItemMaster>();
    return itemMaster;
}

ItemThumbnailController::SpriteRef ItemThumbnailController::GetItemThumbnailRef(int itemId) {
    const ItemMaster* items = Items();
    const ItemModel* item = items ? items->Get(itemId) : nullptr;
    if (!item) {
        WarnMissing("itemId", itemId);
        return {};
    }
    const auto type = item->GetItemType();
    if (type == ItemModel::ItemType::Idol) return {idolSheetPathPrefix + item->thumbnail, item->thumbnail};
    auto sheet = spriteSheetPath.find(type);
    if (sheet == spriteSheetPath.end()) return {};
    return {sheet->second, item->thumbnail.empty() ? std::to_string(itemId) : item->thumbnail};
}

std::shared_ptr<engine::Sprite> ItemThumbnailController::LoadSprite(const SpriteRef& ref) {
    if (ref.path.empty()) return nullptr;
    auto* resources = Framework::ResourceManager::Instance();
    if (auto sprite = resources->GetSprite(ref.path, ref.name)) return sprite;
    // Not preloaded (or still loading): the packaged sheet is read now.
    auto sheet = engine::Resources::LoadSpriteSheet(ref.path);
    return sheet ? sheet->Find(ref.name) : nullptr;
}

std::shared_ptr<engine::Sprite> ItemThumbnailController::GetItemThumbnail(int itemId) {
    return LoadSprite(GetItemThumbnailRef(itemId));
}

std::shared_ptr<engine::Sprite> ItemThumbnailController::GetProductThumbnail(int productId) {
    const ItemProduct* product = ProductController::Instance()->Get(productId);
    if (!product) {
        WarnMissing("productId", productId);
        return nullptr;
    }
    if (!product->thumbnail.empty()) return LoadSprite({productSheetPath, product->thumbnail});
    if (product->itemDataList.empty()) return nullptr;
    return GetItemThumbnail(product->itemDataList.front().itemId);
}

std::string ItemThumbnailController::GetProductThumbnailText(int productId) {
    const ItemProduct* product = ProductController::Instance()->Get(productId);
    if (!product) {
        WarnMissing("productId", productId);
        return {};
    }
    if (product->itemDataList.empty()) return {};
    const ItemData& first = product->itemDataList.front();
    const ItemMaster* items = Items();
    const ItemModel* item = items ? items->Get(first.itemId) : nullptr;
    if (!item) return {};
    return first.count == 1 ? item->name : item->name + "x" + std::to_string(first.count);
}

std::shared_ptr<engine::Sprite> ItemThumbnailController::GetGachaFrameSprite(int rare) {
    const int index = rare < 1 ? 0 : rare - 1;
    if (index >= static_cast<int>(_gachaFrameSpriteList.size())) {
        engine::Log::Warning("[ItemThumbnailController] no frame picture for rarity " + std::to_string(rare));
        return nullptr;
    }
    return _gachaFrameSpriteList[static_cast<std::size_t>(index)];
}

LUMIROSE_COMPONENT(ItemThumbnailController, "ItemThumbnailController") { t.base<Framework::SystemBehaviour>(); }

}  // namespace Client::Game
