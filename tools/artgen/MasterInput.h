// What the art generator needs to know from the game's master tables: which idol cards exist (with
// their rarity and thumbnail name), which item, product and banner pictures the screens will look up.
// When the tables are not there yet a built-in cast stands in, so the game always has art.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace artgen {

struct IdolCard {
    int id = 0;
    int rarity = 1;
    int baseId = 0;   // id - rarity: shared by the six variants of one idol
    int ordinal = 0;  // position of baseId among all idols, picks the idol's look
    std::string name;
    std::string thumbnail;
};

// Coin, gem and the empty item: their picture is found by thumbnail name or by id in decimal.
struct PlainItem {
    int id = 0;
    std::string thumbnail;
    std::string name;
    [[nodiscard]] std::vector<std::string> SpriteNames() const;
};

enum class ProductLook { CoinPile, GemPile, CardPack, GiftBundle };

struct ProductArt {
    std::string thumbnail;
    std::string name;
    ProductLook look = ProductLook::GiftBundle;
    int size = 1;  // 1 small, 2 medium, 3 large
};

struct GachaArt {
    int gachaId = 0;
    std::string banner;
    std::string title;                 // Chinese title drawn on the banner
    std::vector<int> featuredCardIds;  // up to three idol cards shown on the banner
};

// The words drawn on a banner, and the file suffix of the picture in that language ("" for Chinese).
struct BannerWords {
    std::string language;
    std::string title;
    std::string rateUp;
};
// The banners' words in every language the game ships: Chinese first, then the translations the
// translation table (AutoLocalizationMaster) gives for the title and the rate-up line.
[[nodiscard]] std::vector<BannerWords> BannerLanguages(const GachaArt& gacha, const std::filesystem::path& masterDir);

struct ArtCatalog {
    std::vector<IdolCard> idols;  // in table order
    std::vector<PlainItem> coins;
    std::vector<PlainItem> gems;
    std::vector<PlainItem> nulls;
    std::vector<ProductArt> products;
    std::vector<GachaArt> gachas;
    std::vector<std::string> notes;             // which tables were read and which defaults stood in
    std::vector<std::string> errors;            // names the game will ask for that cannot be drawn
    std::vector<std::filesystem::path> inputs;  // master files actually read

    [[nodiscard]] const IdolCard* FindIdol(int id) const;
};

// Reads ItemMaster, EquipmentMaster, ProductMaster, GachaMaster and GachaLotMaster from the folder.
// Never throws: unreadable tables fall back to the built-in cast and say so in `notes`.
[[nodiscard]] ArtCatalog LoadCatalog(const std::filesystem::path& masterDir);

// The built-in cast of 20 idols in six rarities, coin, gem, products and three gachas.
[[nodiscard]] ArtCatalog FallbackCatalog();

// A thumbnail or banner name becomes a file name: only plain names are accepted.
[[nodiscard]] bool IsSafeName(const std::string& name);

}  // namespace artgen
