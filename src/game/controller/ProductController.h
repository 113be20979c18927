#pragma once

// Products: the bundles of the product table, granting them when bought, and the purchase log that
// the shop's daily limits count.

#include <map>
#include <string>
#include <vector>

#include "game/model/ItemProduct.h"
#include "game/model/master/ShopMaster.h"

namespace Client::Game {

class ProductController {
public:
    enum class SaveKey { ProductLogList };
    [[nodiscard]] static const char* Key(SaveKey key);

    static constexpr int MaxLogCount = 50;

    // The process's one, made on first use (engine::ResetProcess lets it go).
    [[nodiscard]] static ProductController* Instance();

    // Builds the bundles (once per process) and loads the log.
    void Initialize();
    [[nodiscard]] const ItemProduct* Get(int productId);
    // Logs the purchase, then grants every item of the bundle directly. An item row whose item is not in
    // the item table is refused with a warning; a product the table lacks grants and logs nothing.
    void Buy(int productId);
    [[nodiscard]] int GetTodayBuyCount(int productId) const;
    [[nodiscard]] std::string GetLastBuyDay(int productId) const;
    void RegistLog(int productId);
    void ClearRegistList();

    // Whether the shop offers a row on the given page today: its page, a price in the page's currency,
    // its weekday on the game clock, and today's purchases below its daily limit. Rows naming no page,
    // no known weekday or no product are left out.
    [[nodiscard]] bool IsOnSale(const ShopModel& row, ShopModel::ShopType page) const;
    // The rows of a shop page on sale today, in table order.
    [[nodiscard]] std::vector<const ShopModel*> GetShopList(ShopModel::ShopType page);

    [[nodiscard]] const std::vector<ProductLog>& GetLogList() const { return productLogList; }

    std::map<int, ItemProduct> productDict;
    std::vector<ProductLog> productLogList;

private:
    void BuildBundles();
    void LoadLog();
    void SaveLog() const;
    bool _bundlesBuilt = false;
};

}  // namespace Client::Game
