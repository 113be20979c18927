/*
 * Turns cards, slot ids and typed names into the lists, labels and messages of the members tab.
 * The list functions fill a fresh vector of ids or card pointers, so the caller's list keeps its
 * order and no card changes hands. PreviewText builds on PreviewDelta, and the Newest order gets
 * its ranks through a callback. The first-copy record at the end lives in the player preferences
 * and numbers cards from 1, which leaves 0 to mean never obtained or nothing seen.
 */
#include "game/members/MembersRules.h"

#include <algorithm>
#include <cstdint>

#include "engine/core/TextRules.h"
#include "game/controller/EquipmentManager.h"
#include "game/model/IdolModelService.h"
#include "game/model/master/EquipmentMaster.h"
#include "game/model/master/ItemMaster.h"

namespace Client::Game::Members {

const std::vector<std::string>& RoleLabels() {
    static const std::vector<std::string> labels = {"颜值担当", "舞蹈担当", "唱歌担当", "话痨担当", "演技担当"};
    return labels;
}

// An empty slot counts as 0: a preview worth 250 gives 250 over an empty slot and -150 over a card
// worth 400. A missing preview, one without an equipment model or one of sub type Num gives 0
// before any value is compared.
int PreviewDelta(const IdolModelService* preview, const IdolModelService* current) {
    if (!preview || !preview->equipmentModel) return 0;
    if (preview->equipmentModel->GetSubItemType() == EquipmentModel::SubItemType::Num) return 0;
    const int now = current ? current->GetEffectEquipValue() : 0;
    // Subtracting in 64 bits and keeping the low 32 wraps a difference too large for int, where a
    // plain int subtraction would be undefined.
    return static_cast<int>(static_cast<uint32_t>(static_cast<int64_t>(preview->GetEffectEquipValue()) - now));
}

std::string PreviewText(const IdolModelService* preview, const IdolModelService* current) {
    const int value = preview ? preview->GetEffectEquipValue() : 0;
    const int delta = PreviewDelta(preview, current);
    // The plus sign is fixed text in front of the value, and the delta gets none. A delta of 0 is
    // aqua like a loss.
    return "+" + EquipmentManager::GetEffectValuePerString(value) + "% <color=" + (delta > 0 ? "magenta" : "aqua") +
           "><size=12>" + EquipmentManager::GetEffectValuePerString(delta) + "%</size></color>\n";
}

std::string GivenName(const IdolModelService* card, int maxChars) {
    if (!card || !card->itemModel || card->name.empty() || card->name == card->itemModel->name) return "";
    const std::string& name = card->name;
    // Byte offsets of the first maxChars characters (continuation bytes are 10xxxxxx).
    std::vector<size_t> starts;
    for (size_t i = 0; i < name.size(); ++i)
        if ((static_cast<unsigned char>(name[i]) & 0xC0) != 0x80) starts.push_back(i);
    // A limit below 1 means no cut at all.
    if (maxChars < 1 || static_cast<int>(starts.size()) <= maxChars) return name;
    // With maxChars 6 and a name of eight characters, starts[5] is the byte where the sixth
    // begins, so five whole characters stay and the ellipsis is the sixth. Cutting at a recorded
    // start keeps UTF-8 sequences whole.
    return name.substr(0, starts[static_cast<size_t>(maxChars - 1)]) + "\xE2\x80\xA6";  // …
}

std::vector<IdolModelService*> AutoSelectOrder(const std::vector<IdolModelService*>& cards) {
    std::vector<IdolModelService*> opened;
    for (auto* card : cards)
        if (card && card->opened) opened.push_back(card);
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
    // The list grows while it is read, so the copying wraps round: 7, 9 lacks three and becomes 7,
    // 9, 7, 9, 7.
    for (size_t i = 0; i < missing; ++i) ids.push_back(ids[i]);
    return ids;
}

std::vector<int> IdolVariantList(int itemId, int rarity, const std::function<bool(int)>& owned) {
    std::vector<int> ids;
    // Relies on an idol's variants having consecutive ids in rarity order from 1: card 103 of
    // rarity 3 gives 101, and the loop covers 101 to 106.
    const int first = itemId - rarity + 1;
    for (int i = 0; i < VariantCount; ++i) {
        const int id = first + i;
        ids.push_back(owned && owned(id) ? id : -1);
    }
    return ids;
}

const char* SortLabel(SortKey key) {
    switch (key) {
        case SortKey::Rarity:
            return "稀有度";
        case SortKey::Level:
            return "等级";
        case SortKey::Value:
            return "能力";
        case SortKey::Newest:
            return "最新";
        default:
            return "编号";
    }
}

const char* FilterLabel(Filter filter) {
    switch (filter) {
        case Filter::Owned:
            return "已拥有";
        case Filter::NotOwned:
            return "未拥有";
        case Filter::CanLevelUp:
            return "可升级";
        default:
            return "全部";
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
    // Sorts highest first, and stably, so equal cards keep the order of the incoming list.
    // SortKey::Number runs no sort and keeps that order throughout.
    auto by = [&](auto value) {
        std::stable_sort(out.begin(), out.end(),
                         [&](IdolModelService* a, IdolModelService* b) { return value(a) > value(b); });
    };
    switch (key) {
        case SortKey::Rarity:
            by([](IdolModelService* c) { return c->Rarity(); });
            break;
        case SortKey::Level:
            by([](IdolModelService* c) { return c->currentLevel; });
            break;
        // Unopened cards rank as -1, below an opened card worth 0.
        case SortKey::Value:
            by([](IdolModelService* c) { return c->opened ? c->GetEffectEquipValue() : -1; });
            break;
        case SortKey::Newest:
            by([&](IdolModelService* c) { return getOrder ? getOrder(c->ItemId()) : 0; });
            break;
        default:
            break;
    }
    return out;
}

std::string NameProblem(const std::string& text, std::string& cleaned, bool* strippedControls) {
    using Problem = engine::TextRules::NameCheck::Problem;
    const auto check = engine::TextRules::CheckName(text, NameLimit);
    // Both outputs are filled before the verdict, so the caller has them even when a message comes
    // back; only the tag check below empties cleaned again.
    cleaned = check.cleaned;
    if (strippedControls) *strippedControls = check.strippedControls;
    switch (check.problem) {
        case Problem::NotUtf8:
            return "名字里有无法显示的文字。";
        case Problem::Empty:
            return check.strippedControls ? "名字不能只有控制字符。" : "名字不能为空。";
        case Problem::Invisible:
            return "名字里没有看得见的文字。";
        case Problem::Bidi:
            return "名字不能包含改变文字方向的字符。";
        case Problem::TooLong:
            return "名字最多" + std::to_string(NameLimit) + "个字。";
        case Problem::None:
            break;
    }
    // Rich-text tags would turn into colours and sizes on the frames.
    if (cleaned.find_first_of("<>") != std::string::npos) {
        cleaned.clear();
        return "名字不能包含 < 或 >。";
    }
    return "";
}

}  // namespace Client::Game::Members

#include "engine/core/Log.h"
#include "framework/core/PlayerPrefsEx.h"

namespace Client::Game::Members {

std::map<int, int> GetOrders() { return Framework::PlayerPrefsEx::GetDict<int, int>("IdolGetOrder"); }

// Only the first copy counts: a card already recorded keeps its number. A new one gets the highest
// number plus 1, so after 1 and 2 comes 3, and an empty record starts at 1.
void RecordObtained(int itemId) {
    auto orders = GetOrders();
    if (orders.count(itemId)) return;
    int next = 1;
    for (const auto& [id, order] : orders) next = std::max(next, order + 1);
    orders[itemId] = next;
    Framework::PlayerPrefsEx::SetDict("IdolGetOrder", orders);
}

int SeenOrder() { return Framework::PlayerPrefsEx::GetInt("MembersSeenOrder", 0); }
void SetSeenOrder(int order) { Framework::PlayerPrefsEx::SetInt("MembersSeenOrder", order); }

}  // namespace Client::Game::Members
