/*
 * Works out what the members screens show and in which order: equipment previews, shortened names,
 * slide-show lists, sorted cards and checked player names. The card functions work on pointers
 * they do not own and return new lists or texts. The obtain order and the seen order live in the
 * player preferences instead: RecordObtained numbers an item when it is first obtained, and
 * GetOrders returns these numbers, which suit the getOrder lookup of SortAndFilter.
 */
#include "game/screen/members/MembersRules.h"

#include <algorithm>
#include <cstdint>

#include "game/controller/EquipmentManager.h"
#include "game/model/IdolModelService.h"
#include "game/model/master/EquipmentMaster.h"
#include "game/model/master/ItemMaster.h"

namespace Client::Game::Members {

const std::vector<std::string>& RoleLabels() {
    static const std::vector<std::string> labels = {"颜值担当", "舞蹈担当", "唱歌担当", "话痨担当", "演技担当"};
    return labels;
}

int PreviewDelta(const IdolModelService* preview, const IdolModelService* current) {
    if (!preview || !preview->equipmentModel) return 0;
    if (preview->equipmentModel->GetSubItemType() == EquipmentModel::SubItemType::Num) return 0;
    const int now = current ? current->GetEffectEquipValue() : 0;
    // Subtracts in 64 bits and keeps the low 32, so extreme values wrap instead of overflowing a
    // signed int. A preview of 30 over a current 20 gives 10; with no current card it gives 30.
    return static_cast<int>(static_cast<uint32_t>(static_cast<int64_t>(preview->GetEffectEquipValue()) - now));
}

std::string PreviewText(const IdolModelService* preview, const IdolModelService* current) {
    const int value = preview ? preview->GetEffectEquipValue() : 0;
    const int delta = PreviewDelta(preview, current);
    // Only a gain is magenta; a delta of zero or below is aqua, which includes a null preview,
    // where both numbers are 0.
    return "+" + EquipmentManager::GetEffectValuePerString(value) + "% <color=" + (delta > 0 ? "magenta" : "aqua") +
           "><size=12>" + EquipmentManager::GetEffectValuePerString(delta) + "%</size></color>\n";
}

// Returns empty when the card still carries its item's own name, so a result means the card has a
// name of its own.
std::string GivenName(const IdolModelService* card, int maxChars) {
    if (!card || !card->itemModel || card->name.empty() || card->name == card->itemModel->name) return "";
    const std::string& name = card->name;
    // Byte offsets of the first maxChars characters (continuation bytes are 10xxxxxx).
    std::vector<size_t> starts;
    for (size_t i = 0; i < name.size(); ++i)
        if ((static_cast<unsigned char>(name[i]) & 0xC0) != 0x80) starts.push_back(i);
    if (maxChars < 1 || static_cast<int>(starts.size()) <= maxChars) return name;
    // The ellipsis takes one of the maxChars places: with a limit of 4 and six characters, the cut
    // is at the start of the fourth, leaving three and the ellipsis.
    return name.substr(0, starts[static_cast<size_t>(maxChars - 1)]) + "\xE2\x80\xA6";  // …
}

std::vector<IdolModelService*> AutoSelectOrder(const std::vector<IdolModelService*>& cards) {
    std::vector<IdolModelService*> opened;
    for (auto* card : cards)
        if (card && card->opened) opened.push_back(card);
    // Strongest first; the stable sort keeps cards of equal value in the order given.
    std::stable_sort(opened.begin(), opened.end(), [](const IdolModelService* a, const IdolModelService* b) {
        return a->GetEffectEquipValue() > b->GetEffectEquipValue();
    });
    return opened;
}

std::vector<int> GroupSlideShowList(const std::vector<int>& slotIds) {
    std::vector<int> ids;
    for (int id : slotIds)
        if (id > 0) ids.push_back(id);
    if (ids.size() <= 1) return {};
    const size_t missing = ids.size() < SlotCount ? SlotCount - ids.size() : 0;
    // Reads entries this loop itself has appended, so the ids repeat in turn: 7, 9 becomes 7, 9,
    // 7, 9 and so on until SlotCount is reached.
    for (size_t i = 0; i < missing; ++i) ids.push_back(ids[i]);
    return ids;
}

std::vector<int> IdolVariantList(int itemId, int rarity, const std::function<bool(int)>& owned) {
    std::vector<int> ids;
    // Variants have consecutive ids starting at rarity 1: item 12 of rarity 3 starts at 10. Ids
    // not owned keep their place as -1.
    const int first = itemId - rarity + 1;
    for (int i = 0; i < VariantCount; ++i) {
        const int id = first + i;
        ids.push_back(owned && owned(id) ? id : -1);
    }
    return ids;
}

const char* SortLabel(SortKey key) {
    switch (key) {
        case SortKey::Rarity: return "稀有度";
        case SortKey::Level: return "等级";
        case SortKey::Value: return "能力";
        case SortKey::Newest: return "最新";
        default: return "编号";
    }
}

const char* FilterLabel(Filter filter) {
    switch (filter) {
        case Filter::Owned: return "已拥有";
        case Filter::NotOwned: return "未拥有";
        case Filter::CanLevelUp: return "可升级";
        default: return "全部";
    }
}

std::vector<IdolModelService*> SortAndFilter(const std::vector<IdolModelService*>& cards, SortKey key, Filter filter,
                                             const std::function<int(int)>& getOrder) {
    std::vector<IdolModelService*> out;
    for (auto* card : cards) {
        if (!card) continue;
        const bool keep = filter == Filter::Owned        ? card->opened
                          : filter == Filter::NotOwned   ? !card->opened
                          : filter == Filter::CanLevelUp ? card->opened && card->IsLevelUp()
                                                         : true;
        if (keep) out.push_back(card);
    }
    // Sorts descending and stably, so ties keep the input order; the default key skips it and
    // leaves the list as given.
    auto by = [&](auto value) {
        std::stable_sort(out.begin(), out.end(), [&](IdolModelService* a, IdolModelService* b) { return value(a) > value(b); });
    };
    switch (key) {
        case SortKey::Rarity: by([](IdolModelService* c) { return c->Rarity(); }); break;
        case SortKey::Level: by([](IdolModelService* c) { return c->currentLevel; }); break;
        // Unopened cards count as -1, which puts them after opened cards worth zero or more.
        case SortKey::Value: by([](IdolModelService* c) { return c->opened ? c->GetEffectEquipValue() : -1; }); break;
        case SortKey::Newest:
            by([&](IdolModelService* c) { return getOrder ? getOrder(c->ItemId()) : 0; });
            break;
        default: break;
    }
    return out;
}

// Returns the message to show, or empty when the name is accepted; cleaned receives the trimmed
// text either way.
std::string NameProblem(const std::string& text, std::string& cleaned) {
    size_t begin = 0, end = text.size();
    auto space = [](unsigned char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    while (begin < end && space(static_cast<unsigned char>(text[begin]))) ++begin;
    while (end > begin && space(static_cast<unsigned char>(text[end - 1]))) --end;
    cleaned = text.substr(begin, end - begin);
    // U+3000, the ideographic space, counts as a space too.
    while (cleaned.size() >= 3 && cleaned.compare(0, 3, "\xE3\x80\x80") == 0) cleaned.erase(0, 3);
    while (cleaned.size() >= 3 && cleaned.compare(cleaned.size() - 3, 3, "\xE3\x80\x80") == 0) cleaned.erase(cleaned.size() - 3);
    if (cleaned.empty()) return "名字不能为空。";
    int characters = 0;
    for (size_t i = 0; i < cleaned.size();) {
        const auto c = static_cast<unsigned char>(cleaned[i]);
        // The lead byte gives the length of the UTF-8 sequence, 0 for a byte that cannot start
        // one. 名 is E5 90 8D: E5 means three bytes and contributes 5, and the two others add six
        // bits each, giving U+540D.
        size_t len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
        if (len == 0 || i + len > cleaned.size()) return "名字里有无法显示的文字。";
        for (size_t k = 1; k < len; ++k)
            if ((static_cast<unsigned char>(cleaned[i + k]) & 0xC0) != 0x80) return "名字里有无法显示的文字。";
        uint32_t cp = len == 1 ? c : len == 2 ? (c & 0x1F) : len == 3 ? (c & 0x0F) : (c & 0x07);
        for (size_t k = 1; k < len; ++k) cp = (cp << 6) | (static_cast<unsigned char>(cleaned[i + k]) & 0x3F);
        if (cp < 0x20 || cp == 0x7F || (cp >= 0x80 && cp < 0xA0) || cp == 0x2028 || cp == 0x2029)
            return "名字不能包含控制字符。";
        // Rich-text tags would turn into colours and sizes on the frames.
        if (cp == '<' || cp == '>') return "名字不能包含 < 或 >。";
        ++characters;
        i += len;
    }
    if (characters > NameLimit) return "名字最多" + std::to_string(NameLimit) + "个字。";
    return "";
}

}  // namespace Client::Game::Members

#include "engine/core/Log.h"
#include "framework/core/PlayerPrefsEx.h"

namespace Client::Game::Members {

std::map<int, int> GetOrders() { return Framework::PlayerPrefsEx::GetDict<int, int>("IdolGetOrder"); }

void RecordObtained(int itemId) {
    auto orders = GetOrders();
    if (orders.count(itemId)) return;
    int next = 1;
    // Continues from the highest number, not the count: stored orders 1 and 3 give 4. An item
    // already recorded has returned above, so it keeps its first number.
    for (const auto& [id, order] : orders) next = std::max(next, order + 1);
    orders[itemId] = next;
    Framework::PlayerPrefsEx::SetDict("IdolGetOrder", orders);
}

int SeenOrder() { return Framework::PlayerPrefsEx::GetInt("MembersSeenOrder", 0); }
void SetSeenOrder(int order) { Framework::PlayerPrefsEx::SetInt("MembersSeenOrder", order); }

}  // namespace Client::Game::Members
