/*
 * Turns the JSON master tables into one catalogue of pictures to draw, filling gaps with built-in
 * entries. LoadCatalog starts from the built-in catalogue and lets each table it can read replace
 * its own section, so idols, products and banners fall back separately. Rows pass through tolerant
 * column readers that give an empty result instead of failing. Idols have to be read before
 * gachas, because banners choose their featured cards from the idol list. Problems gather in the
 * catalogue itself: notes say which data was used, errors list names that cannot serve as file
 * names.
 */
#include "artgen/MasterInput.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <sstream>

namespace artgen {
namespace {

using nlohmann::json;

// Indexed by n - 1 in FallbackCatalog, whose loop runs to 20, so the array size and that loop
// bound must change together.
const char* const kFallbackNames[20] = {"星野 樱",   "月宫 铃",   "花园 美羽", "白石 雪菜", "天音 琴",
                                        "若叶 萌",   "朝比奈 光", "水濑 蓝",   "橘 柚子",   "雾岛 瑠璃",
                                        "樱井 桃",   "凤 凛",     "日向 葵",   "七海 汐",   "小鸟游 歌",
                                        "神崎 纱夜", "春野 芽衣", "秋月 枫",   "夏目 晴",   "冬木 雫"};

// Entry i is the title of gacha i + 1. DefaultGachaTitle takes the count from the array itself, so
// a title added at the end is picked up without another edit.
const char* const kDefaultGachaTitles[] = {"星光常驻招募", "樱花祭限定招募", "彩虹梦想招募",
                                           "夏日海风招募", "月光舞会招募",   "甜蜜圣诞招募"};

// An absent file returns nullopt silently, while a file that exists but is not a JSON array also
// leaves a note. The error_code overload and the parse without exceptions turn both cases into a
// return value, not a throw.
std::optional<json> ReadTable(const std::filesystem::path& file, std::vector<std::string>& notes) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) return std::nullopt;
    std::ifstream in(file, std::ios::binary);
    std::stringstream buffer;
    buffer << in.rdbuf();
    json doc = json::parse(buffer.str(), nullptr, /*allow_exceptions=*/false);
    if (doc.is_discarded() || !doc.is_array()) {
        notes.push_back(file.filename().string() + " is not a JSON array of rows; using built-in data");
        return std::nullopt;
    }
    return doc;
}

// Accepts integers, fractions (cut towards zero, 2.9 gives 2) and numbers written as text.
// Anything else, including a row that is not an object, gives nullopt so the caller picks the
// default.
std::optional<int> IntColumn(const json& row, const char* key) {
    if (!row.is_object()) return std::nullopt;
    auto it = row.find(key);
    if (it == row.end()) return std::nullopt;
    if (it->is_number_integer()) return it->get<int>();
    if (it->is_number()) return static_cast<int>(it->get<double>());
    if (it->is_string()) {
        try {
            size_t used = 0;
            const std::string s = it->get<std::string>();
            const int v = std::stoi(s, &used);
            // stoi stops at the first character it cannot use, so "12a" would pass as 12.
            // Comparing the consumed length with the whole string rejects it; text with no number
            // at all throws and ends in the catch.
            if (used == s.size()) return v;
        } catch (...) {
        }
    }
    return std::nullopt;
}

// Numbers are turned into text, so a thumbnail written as 7 reads as "7". A missing key, null,
// booleans and nested values all come back as an empty string, which callers treat as "not given".
std::string TextColumn(const json& row, const char* key) {
    if (!row.is_object()) return {};
    auto it = row.find(key);
    if (it == row.end() || it->is_null()) return {};
    if (it->is_string()) return it->get<std::string>();
    if (it->is_number_integer()) return std::to_string(it->get<long long>());
    if (it->is_number()) return it->dump();
    return {};
}

// The lambda takes unsigned char because tolower is undefined for negative values, which bytes of
// UTF-8 text can be where char is signed.
std::string Lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

// Ranks the distinct baseIds in ascending order, whatever the table order: bases 1030, 1000 and
// 1010 get ordinals 2, 0 and 1. Ordinals therefore run from 0 without gaps, and adding an idol
// with a lower base shifts all those above it.
void AssignOrdinals(std::vector<IdolCard>& idols) {
    std::set<int> bases;
    for (const auto& card : idols) bases.insert(card.baseId);
    std::map<int, int> ordinal;
    int next = 0;
    for (int base : bases) ordinal[base] = next++;
    for (auto& card : idols) card.ordinal = ordinal[card.baseId];
}

// The thumbnail name decides first, and the tests run in order: "coin_pack" is a coin pile because
// "coin" is tried before "pack".
ProductLook GuessLook(const std::string& thumbnail, const std::vector<std::string>& itemKinds) {
    const std::string t = Lower(thumbnail);
    if (t.find("coin") != std::string::npos) return ProductLook::CoinPile;
    if (t.find("gem") != std::string::npos) return ProductLook::GemPile;
    if (t.find("card") != std::string::npos || t.find("pack") != std::string::npos) return ProductLook::CardPack;
    if (t.find("promo") != std::string::npos || t.find("bundle") != std::string::npos) return ProductLook::GiftBundle;
    // With no hint in the name, the contents decide, but only when every row grants the same type.
    // A mix, or an item id not found in the item table (an empty type), ends as a gift bundle.
    std::set<std::string> kinds(itemKinds.begin(), itemKinds.end());
    if (kinds.size() == 1) {
        if (kinds.count("Coin")) return ProductLook::CoinPile;
        if (kinds.count("Gem")) return ProductLook::GemPile;
        if (kinds.count("Idol")) return ProductLook::CardPack;
    }
    return ProductLook::GiftBundle;
}

// A size suffix beats the amount: "gem_s" stays 1 even with a total of 9000. Without a suffix, 999
// gives 1, 1000 gives 2 and 5000 gives 3.
int GuessSize(const std::string& thumbnail, int totalCount) {
    const std::string t = Lower(thumbnail);
    auto endsWith = [&](const char* suffix) {
        const std::string s(suffix);
        return t.size() >= s.size() && t.compare(t.size() - s.size(), s.size(), s) == 0;
    };
    if (endsWith("_s")) return 1;
    if (endsWith("_m")) return 2;
    if (endsWith("_l")) return 3;
    if (totalCount >= 5000) return 3;
    if (totalCount >= 1000) return 2;
    return 1;
}

struct ItemRow {
    int id = 0;
    std::string type;
    std::string name;
    std::string thumbnail;
};

std::vector<ItemRow> ParseItems(const json& table) {
    std::vector<ItemRow> rows;
    for (const auto& row : table) {
        auto id = IntColumn(row, "id");
        if (!id) continue;
        rows.push_back({*id, TextColumn(row, "type"), TextColumn(row, "name"), TextColumn(row, "thumbnail")});
    }
    return rows;
}

// Only records the problem; the entry stays in the catalogue, so callers go on and add it as
// usual.
void CheckName(ArtCatalog& cat, const std::string& name, const std::string& what) {
    if (!IsSafeName(name)) cat.errors.push_back(what + " has no usable picture name: '" + name + "'");
}

void ReadIdols(ArtCatalog& cat, const std::vector<ItemRow>& items, const json& equipment) {
    std::map<int, int> rarity;
    for (const auto& row : equipment) {
        auto id = IntColumn(row, "id");
        auto r = IntColumn(row, "rarity");
        // emplace keeps the first rarity when an id appears in several rows.
        if (id && r) rarity.emplace(*id, *r);
    }
    cat.idols.clear();
    for (const auto& item : items) {
        if (item.type != "Idol") continue;
        IdolCard card;
        card.id = item.id;
        auto it = rarity.find(item.id);
        if (it == rarity.end()) {
            cat.notes.push_back("idol " + std::to_string(item.id) + " has no EquipmentMaster row; drawn as rarity 1");
        }
        // The clamp comes before baseId is derived, so both use the same rarity: card 1013 with
        // rarity 3 gets base 1010, as do its variants 1011 to 1016.
        card.rarity = std::clamp(it == rarity.end() ? 1 : it->second, 1, 6);
        card.baseId = card.id - card.rarity;
        card.name = item.name;
        card.thumbnail = item.thumbnail;
        CheckName(cat, card.thumbnail, "idol card " + std::to_string(card.id));
        cat.idols.push_back(card);
    }
    // Has to wait until every card is in the list, since an ordinal depends on the complete set of
    // bases.
    AssignOrdinals(cat.idols);
}

void ReadPlainItems(ArtCatalog& cat, const std::vector<ItemRow>& items) {
    cat.coins.clear();
    cat.gems.clear();
    cat.nulls.clear();
    for (const auto& item : items) {
        if (item.type != "Coin" && item.type != "Gem" && item.type != "Null") continue;
        PlainItem plain{item.id, item.thumbnail, item.name};
        // An empty thumbnail is no error here, unlike for idol cards, because SpriteNames still
        // offers the id as a picture name.
        if (!item.thumbnail.empty()) CheckName(cat, item.thumbnail, "item " + std::to_string(item.id));
        if (item.type == "Coin")
            cat.coins.push_back(plain);
        else if (item.type == "Gem")
            cat.gems.push_back(plain);
        else if (item.type == "Null")
            cat.nulls.push_back(plain);
    }
}

// A product may span several rows, one per granted item. The rows are first folded by productId:
// the first non-empty thumbnail and name win, types are collected and counts added up. Two gem
// rows of 600 and 500 total 1100, which is size 2 when the name has no suffix.
void ReadProducts(ArtCatalog& cat, const json& table, const std::vector<ItemRow>& items) {
    std::map<int, std::string> kindOf;
    for (const auto& item : items) kindOf[item.id] = item.type;
    struct Pending {
        std::string thumbnail;
        std::string name;
        std::vector<std::string> kinds;
        int total = 0;
    };
    // byProduct is sorted by id, so this list keeps the order in which products first appear in
    // the table. That order also decides which product keeps a shared thumbnail.
    std::vector<int> order;
    std::map<int, Pending> byProduct;
    for (const auto& row : table) {
        auto productId = IntColumn(row, "productId");
        if (!productId) continue;
        auto [it, inserted] = byProduct.try_emplace(*productId);
        if (inserted) order.push_back(*productId);
        Pending& p = it->second;
        if (p.thumbnail.empty()) p.thumbnail = TextColumn(row, "thumbnail");
        if (p.name.empty()) p.name = TextColumn(row, "name");
        const int itemId = IntColumn(row, "itemId").value_or(0);
        p.kinds.push_back(kindOf.count(itemId) ? kindOf[itemId] : std::string());
        p.total += IntColumn(row, "count").value_or(0);
    }
    cat.products.clear();
    std::set<std::string> seen;
    for (int productId : order) {
        const Pending& p = byProduct[productId];
        // Products sharing a thumbnail share one picture, drawn with the look and size of the
        // first. Those without a thumbnail are left out.
        if (p.thumbnail.empty() || !seen.insert(p.thumbnail).second) continue;
        CheckName(cat, p.thumbnail, "product " + std::to_string(productId));
        cat.products.push_back({p.thumbnail, p.name, GuessLook(p.thumbnail, p.kinds), GuessSize(p.thumbnail, p.total)});
    }
}

std::string DefaultGachaTitle(int gachaId) {
    const int count = static_cast<int>(sizeof(kDefaultGachaTitles) / sizeof(kDefaultGachaTitles[0]));
    if (gachaId >= 1 && gachaId <= count) return kDefaultGachaTitles[gachaId - 1];
    return "偶像招募 " + std::to_string(gachaId);
}

std::vector<int> FeaturedByOrdinal(const ArtCatalog& cat, int index) {
    // Without lot weights: three different idols per gacha, each in her most splendid variant.
    std::map<int, const IdolCard*> best;  // ordinal -> highest rarity card
    for (const auto& card : cat.idols) {
        auto& slot = best[card.ordinal];
        if (!slot || card.rarity > slot->rarity) slot = &card;
    }
    std::vector<int> out;
    if (best.empty()) return out;
    const int n = static_cast<int>(best.size());
    for (int k = 0; k < std::min(3, n); ++k) {
        auto it = best.begin();
        // Each gacha moves on by three ordinals and wraps around. With 20 idols, index 0 takes
        // ordinals 0, 1, 2 and index 6 takes 18, 19, 0. Limiting k to n keeps an idol from
        // appearing twice when there are fewer than three.
        std::advance(it, (index * 3 + k) % n);
        out.push_back(it->second->id);
    }
    return out;
}

// Reduces the gacha's pool to one card per idol, so three variants of the same idol cannot fill
// the banner, then takes the top three. The result is empty when no row of this gacha names a
// known idol card, and ReadGachas then falls back to FeaturedByOrdinal.
std::vector<int> FeaturedByLots(const ArtCatalog& cat, const json& lots, int gachaId) {
    struct Pick {
        int rarity = 0;
        int weight = 0;
        int id = 0;
    };
    std::map<int, Pick> bestPerIdol;  // baseId -> best card of that idol in this pool
    for (const auto& row : lots) {
        if (IntColumn(row, "gachaId").value_or(-1) != gachaId) continue;
        const int itemId = IntColumn(row, "itemId").value_or(0);
        const IdolCard* card = cat.FindIdol(itemId);
        if (!card) continue;
        const Pick pick{card->rarity, IntColumn(row, "lot10").value_or(0), itemId};
        auto& slot = bestPerIdol[card->baseId];
        // An empty slot has rarity 0 while catalogue cards have at least 1, so the first card
        // found always takes it. After that, higher rarity wins, and lot10 breaks ties.
        if (pick.rarity > slot.rarity || (pick.rarity == slot.rarity && pick.weight > slot.weight)) slot = pick;
    }
    std::vector<Pick> picks;
    for (const auto& [base, pick] : bestPerIdol) picks.push_back(pick);
    std::stable_sort(picks.begin(), picks.end(), [](const Pick& a, const Pick& b) {
        if (a.rarity != b.rarity) return a.rarity > b.rarity;
        if (a.weight != b.weight) return a.weight > b.weight;
        return a.id < b.id;
    });
    std::vector<int> out;
    for (size_t i = 0; i < picks.size() && i < 3; ++i) out.push_back(picks[i].id);
    return out;
}

void ReadGachas(ArtCatalog& cat, const json& table, const std::optional<json>& lots) {
    cat.gachas.clear();
    std::set<std::string> seen;
    int index = 0;
    for (const auto& row : table) {
        GachaArt art;
        // Falls back from gachaId to id to the row's position counted from 1.
        art.gachaId = IntColumn(row, "gachaId").value_or(IntColumn(row, "id").value_or(index + 1));
        art.banner = TextColumn(row, "bannerTextureName");
        art.title = TextColumn(row, "name");
        if (art.title.empty()) art.title = DefaultGachaTitle(art.gachaId);
        if (art.banner.empty()) {
            cat.notes.push_back("gacha " + std::to_string(art.gachaId) + " names no banner");
            // Skipped rows still advance the index, so the default id and the idols chosen by
            // ordinal depend on the row's place in the table, not on how many banners were kept.
            ++index;
            continue;
        }
        CheckName(cat, art.banner, "gacha " + std::to_string(art.gachaId) + " banner");
        if (lots) art.featuredCardIds = FeaturedByLots(cat, *lots, art.gachaId);
        if (art.featuredCardIds.empty()) art.featuredCardIds = FeaturedByOrdinal(cat, index);
        // When two gachas name the same banner, the first row's title and cards are the ones kept.
        if (seen.insert(art.banner).second) cat.gachas.push_back(art);
        ++index;
    }
}

}  // namespace

// Thumbnail first, then the decimal id, without duplicates: id 2 with thumbnail "coin" gives
// "coin" and "2", while thumbnail "2" gives just "2".
std::vector<std::string> PlainItem::SpriteNames() const {
    std::vector<std::string> names;
    if (!thumbnail.empty()) names.push_back(thumbnail);
    const std::string byId = std::to_string(id);
    if (byId != thumbnail) names.push_back(byId);
    return names;
}

// Returns a pointer into idols, or null for an unknown id. It stays valid only until the vector is
// changed.
const IdolCard* ArtCatalog::FindIdol(int id) const {
    for (const auto& card : idols)
        if (card.id == id) return &card;
    return nullptr;
}

// The character test rejects slashes and spaces, and the dot rules reject hidden names and "..",
// so an accepted name is a single file name and cannot lead to another folder.
bool IsSafeName(const std::string& name) {
    if (name.empty() || name.size() > 96 || name.front() == '.') return false;
    for (unsigned char c : name) {
        const bool ok = std::isalnum(c) || c == '_' || c == '-' || c == '.';
        if (!ok) return false;
    }
    return name.find("..") == std::string::npos;
}

ArtCatalog FallbackCatalog() {
    ArtCatalog cat;
    for (int n = 1; n <= 20; ++n) {
        for (int r = 1; r <= 6; ++r) {
            IdolCard card;
            // Ids step by ten per idol and thumbnails by six: idol 2 at rarity 3 has id 1013, base
            // 1010 and thumbnail "idol_0009". The last card is 1196, "idol_0120".
            card.id = 1000 + (n - 1) * 10 + r;
            card.rarity = r;
            card.baseId = card.id - r;
            card.name = kFallbackNames[n - 1];
            char thumb[32];
            std::snprintf(thumb, sizeof thumb, "idol_%04d", (n - 1) * 6 + r);
            card.thumbnail = thumb;
            cat.idols.push_back(card);
        }
    }
    AssignOrdinals(cat.idols);
    cat.gems.push_back({1, "gem", "宝石"});
    cat.coins.push_back({2, "coin", "金币"});
    const struct {
        const char* thumb;
        const char* name;
        ProductLook look;
        int size;
    } products[] = {
        {"coin_s", "金币袋（小）", ProductLook::CoinPile, 1}, {"coin_m", "金币袋（中）", ProductLook::CoinPile, 2},
        {"coin_l", "金币袋（大）", ProductLook::CoinPile, 3}, {"gem_s", "宝石（小）", ProductLook::GemPile, 1},
        {"gem_m", "宝石（中）", ProductLook::GemPile, 2},     {"gem_l", "宝石（大）", ProductLook::GemPile, 3},
        {"card_pack", "卡牌包", ProductLook::CardPack, 2},    {"promo_bundle", "特别礼包", ProductLook::GiftBundle, 3},
    };
    for (const auto& p : products) cat.products.push_back({p.thumb, p.name, p.look, p.size});
    for (int g = 1; g <= 3; ++g) {
        GachaArt art;
        art.gachaId = g;
        art.banner = "banner_" + std::to_string(g);
        art.title = DefaultGachaTitle(g);
        art.featuredCardIds = FeaturedByOrdinal(cat, g - 1);
        cat.gachas.push_back(art);
    }
    cat.notes.push_back("built-in cast of 20 idols in six rarities");
    return cat;
}

// Each language starts with the Chinese words and replaces a line only where a row's
// ChineseSimplified text matches it exactly and the translation is not empty. A missing table or
// row therefore leaves Chinese text on that banner, and the last matching row wins. Notes from
// reading the table are dropped here.
std::vector<BannerWords> BannerLanguages(const GachaArt& gacha, const std::filesystem::path& masterDir) {
    const std::string rateUp = "★5 出现概率提升";
    std::vector<BannerWords> out{{"", gacha.title, rateUp}};
    std::vector<std::string> notes;
    auto table = ReadTable(masterDir / "AutoLocalizationMaster.json", notes);
    for (const char* language : {"English", "Japanese"}) {
        BannerWords words{language, gacha.title, rateUp};
        if (table && table->is_array())
            for (const auto& row : *table) {
                const std::string source = TextColumn(row, "ChineseSimplified");
                const std::string text = TextColumn(row, language);
                if (text.empty()) continue;
                if (source == gacha.title) words.title = text;
                if (source == rateUp) words.rateUp = text;
            }
        out.push_back(words);
    }
    return out;
}

ArtCatalog LoadCatalog(const std::filesystem::path& masterDir) {
    ArtCatalog cat = FallbackCatalog();
    // The note about the built-in cast may not hold once tables are read, so the branches below
    // write their own.
    cat.notes.clear();
    auto itemTable = ReadTable(masterDir / "ItemMaster.json", cat.notes);
    auto equipTable = ReadTable(masterDir / "EquipmentMaster.json", cat.notes);
    auto productTable = ReadTable(masterDir / "ProductMaster.json", cat.notes);
    auto gachaTable = ReadTable(masterDir / "GachaMaster.json", cat.notes);
    auto lotTable = ReadTable(masterDir / "GachaLotMaster.json", cat.notes);

    std::vector<ItemRow> items;
    if (itemTable) items = ParseItems(*itemTable);

    // Idols need both tables, type and name from one and rarity from the other. If either is
    // absent, the built-in idols, coins and gems stay, though parsed items still tell ReadProducts
    // the item types.
    if (itemTable && equipTable) {
        ReadIdols(cat, items, *equipTable);
        ReadPlainItems(cat, items);
        cat.inputs.push_back(masterDir / "ItemMaster.json");
        cat.inputs.push_back(masterDir / "EquipmentMaster.json");
        cat.notes.push_back("idols from ItemMaster and EquipmentMaster: " + std::to_string(cat.idols.size()) +
                            " cards");
        if (cat.idols.empty()) cat.notes.push_back("ItemMaster lists no Idol rows");
    } else {
        cat.notes.push_back("ItemMaster/EquipmentMaster missing: built-in cast of 20 idols in six rarities");
    }
    if (productTable) {
        ReadProducts(cat, *productTable, items);
        cat.inputs.push_back(masterDir / "ProductMaster.json");
        cat.notes.push_back("products from ProductMaster: " + std::to_string(cat.products.size()) + " pictures");
    } else {
        cat.notes.push_back("ProductMaster missing: built-in product pictures");
    }
    if (gachaTable) {
        ReadGachas(cat, *gachaTable, lotTable);
        cat.inputs.push_back(masterDir / "GachaMaster.json");
        if (lotTable) cat.inputs.push_back(masterDir / "GachaLotMaster.json");
        cat.notes.push_back("banners from GachaMaster: " + std::to_string(cat.gachas.size()));
    } else {
        // The idols may have come from the tables by now, so the card ids chosen for the built-in
        // cast are picked again from the current list.
        for (size_t i = 0; i < cat.gachas.size(); ++i) cat.gachas[i].featuredCardIds = FeaturedByOrdinal(cat, int(i));
        cat.notes.push_back("GachaMaster missing: built-in banners banner_1..banner_3");
    }
    return cat;
}

}  // namespace artgen
