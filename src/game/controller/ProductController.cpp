/*
 * Groups the product table into bundles of items, hands out what a purchase contains and decides
 * which shop rows are on sale. Bundles are built once, on first need, while the purchase log is
 * read from the save by Initialize. Buy writes to that log, and IsOnSale reads it back to apply
 * the daily limit, so the log must be loaded before either is used. The log is kept oldest first,
 * which both the trimming and the search for the last purchase rely on.
 */
#include "game/controller/ProductController.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "framework/core/DateTimeEx.h"
#include "framework/core/PlayerPrefsEx.h"
#include "framework/core/Singleton.h"
#include "framework/core/Utility.h"
#include "framework/data/MasterManager.h"
#include "framework/server/CoinManager.h"
#include "framework/server/GemManager.h"
#include "game/model/ItemPossession.h"
#include "game/model/master/ItemMaster.h"
#include "game/model/master/ProductMaster.h"

namespace Client::Game {
namespace {

// Purchase stamps and the day they are counted against both come from this clock, so they can be
// compared. The weekday test in IsOnSale asks DateTimeEx instead.
Framework::DateTime DeviceNow() { return Framework::DateTime(Framework::Utility::GetUnixTime()); }

bool SoldEveryDay(const std::string& dayOfWeek) {
    return dayOfWeek.empty() || dayOfWeek == "all" || dayOfWeek == "All";
}

}  // namespace

const char* ProductController::Key(SaveKey) { return "ProductLogList"; }

ProductController* ProductController::Instance() { return Framework::Singleton<ProductController>::Instance(); }

void ProductController::Initialize() {
    // BuildBundles appends items to the bundles, so a second run would double their contents; the
    // flag prevents that. When the table is missing the flag stays false, and Get or GetShopList
    // tries again later.
    if (!_bundlesBuilt) BuildBundles();
    LoadLog();
}

void ProductController::BuildBundles() {
    const auto* table = Framework::MasterManager::Get<ProductMaster>();
    if (!table) {
        engine::Log::Warning("[ProductController] the product table is not loaded");
        return;
    }
    for (const ProductModel* row : table->allList()) {
        // Rows that share a productId form one bundle: two rows for product 7, one with item 1 and
        // one with item 5, give a single entry with two items. The first row sets the texts and
        // the thumbnail; later rows only fill in a name or comment that is still empty.
        auto [entry, created] = productDict.try_emplace(row->productId);
        ItemProduct& bundle = entry->second;
        if (created) {
            bundle.productId = row->productId;
            bundle.name = row->name;
            bundle.comment = row->comment;
            bundle.thumbnail = row->thumbnail;
        } else {
            if (bundle.name.empty()) bundle.name = row->name;
            if (bundle.comment.empty()) bundle.comment = row->comment;
        }
        bundle.itemDataList.push_back(ItemData{row->itemId, row->count});
    }
    _bundlesBuilt = true;
}

void ProductController::LoadLog() {
    productLogList = Framework::PlayerPrefsEx::GetList<ProductLog>(Key(SaveKey::ProductLogList));
    if (productLogList.size() < 2) return;
    auto when = [](const ProductLog& log) {
        auto parsed = Framework::DateTime::Parse(log.createdAt);
        // A date that cannot be parsed counts as 0, so the entry sorts to the front among the
        // oldest and is dropped first. The stable sort keeps the saved order for equal times.
        return parsed ? parsed->unixSeconds() : int64_t{0};
    };
    std::stable_sort(productLogList.begin(), productLogList.end(),
                     [&](const ProductLog& a, const ProductLog& b) { return when(a) < when(b); });
}

const ItemProduct* ProductController::Get(int productId) {
    if (!_bundlesBuilt) BuildBundles();
    auto found = productDict.find(productId);
    return found == productDict.end() ? nullptr : &found->second;
}

// Records the purchase and pays out the bundle directly, without passing through the gift inbox.
// It neither takes the price nor looks at the daily limit, so both have to be settled before the
// call.
void ProductController::Buy(int productId) {
    const ItemProduct* product = Get(productId);
    if (!product) {
        engine::Log::Warning("[ProductController] productId[" + std::to_string(productId) + "]がマスターにありません");
        return;
    }
    RegistLog(productId);
    const auto* items = Framework::MasterManager::Get<ItemMaster>();
    for (const ItemData& data : product->itemDataList) {
        const ItemModel* item = items ? items->Get(data.itemId) : nullptr;
        if (!item) {
            engine::Log::Warning("[ProductController] itemId[" + std::to_string(data.itemId) +
                                 "]がマスターにありません");
            // An unknown item is skipped and the rest of the bundle is still paid out; the
            // purchase is already in the log and counts towards the limit.
            continue;
        }
        switch (item->GetItemType()) {
            case ItemModel::ItemType::Gem:
                Framework::GemManager::Instance()->Add(data.count, true);
                break;
            case ItemModel::ItemType::Coin:
                Framework::CoinManager::Instance()->Add(data.count);
                break;
            case ItemModel::ItemType::Idol:
                ItemPossession::Instance()->Add(data.itemId, data.count, true);
                break;
            case ItemModel::ItemType::Null:
                break;
        }
    }
}

// Compares formatted calendar days, so the count starts again at midnight and not 24 hours after a
// purchase. Entries with an unreadable date are left out.
int ProductController::GetTodayBuyCount(int productId) const {
    const std::string today = DeviceNow().ToString("yyyy/MM/dd");
    int count = 0;
    for (const ProductLog& log : productLogList) {
        if (log.productId != productId) continue;
        auto when = Framework::DateTime::Parse(log.createdAt);
        if (when && when->ToString("yyyy/MM/dd") == today) ++count;
    }
    return count;
}

std::string ProductController::GetLastBuyDay(int productId) const {
    // Searches from the back, where the newest entries are, and returns the stamp exactly as it
    // was logged, or an empty string if the product is not in the log.
    for (auto log = productLogList.rbegin(); log != productLogList.rend(); ++log)
        if (log->productId == productId) return log->createdAt;
    return {};
}

void ProductController::RegistLog(int productId) {
    productLogList.push_back(ProductLog{productId, DeviceNow().ToString()});
    if (static_cast<int>(productLogList.size()) > MaxLogCount) productLogList.erase(productLogList.begin());
    SaveLog();
}

void ProductController::ClearRegistList() {
    Framework::PlayerPrefsEx::SetList(Key(SaveKey::ProductLogList), std::vector<ProductLog>{}, true);
}

void ProductController::SaveLog() const {
    Framework::PlayerPrefsEx::SetList(Key(SaveKey::ProductLogList), productLogList, true);
}

bool ProductController::IsOnSale(const ShopModel& row, ShopModel::ShopType page) const {
    const auto type = row.GetShopType();
    if (!type || *type != page) return false;
    // Each page has its own price column, and a price of 0 there keeps the row off that page.
    const int price = page == ShopModel::ShopType::CoinShop ? row.coin : row.gem;
    if (price == 0) return false;
    if (!SoldEveryDay(row.dayOfWeek)) {
        // A weekday text that cannot be parsed hides the row instead of selling it every day.
        if (!Framework::ParseWeekday(row.dayOfWeek)) return false;
        if (!Framework::DateTimeEx::IsDayOfWeek(row.dayOfWeek)) return false;
    }
    if (productDict.find(row.productId) == productDict.end()) return false;
    // The row's count is a daily limit: with 3 allowed and 3 bought today, 3 < 3 fails and the row
    // disappears. Purchases are counted by product, so rows selling the same product share them.
    return GetTodayBuyCount(row.productId) < row.count;
}

std::vector<const ShopModel*> ProductController::GetShopList(ShopModel::ShopType page) {
    std::vector<const ShopModel*> rows;
    const auto* shop = Framework::MasterManager::Get<ShopMaster>();
    if (!shop) return rows;
    // IsOnSale is const and cannot build the bundles itself; without them it would refuse every
    // row.
    if (!_bundlesBuilt) BuildBundles();
    for (const ShopModel* row : shop->allList()) {
        if (productDict.find(row->productId) == productDict.end()) {
            engine::Log::Warning("[ProductController] shop row " + std::to_string(row->id) + " sells product " +
                                 std::to_string(row->productId) + ", which the product table lacks");
            continue;
        }
        if (IsOnSale(*row, page)) rows.push_back(row);
    }
    return rows;
}

}  // namespace Client::Game
