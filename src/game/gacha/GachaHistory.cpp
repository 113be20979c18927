/*
 * Turns draw history entries into JSON text and back, and keeps that text in the player
 * preferences. Adding a draw reads the whole list, appends the entry, trims the front and writes
 * everything back, so the list stays oldest first. Reading is strict about shape: one malformed
 * entry rejects the whole text, and loading then yields an empty list instead of an error.
 */
#include "game/gacha/GachaHistory.h"

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "framework/core/DateTimeEx.h"
#include "framework/core/PlayerPrefsEx.h"
#include "framework/data/MasterManager.h"
#include "game/model/master/EquipmentMaster.h"

namespace Client::Game {

std::string GachaHistory::ToJson(const std::vector<GachaHistoryEntry>& entries) {
    nlohmann::json list = nlohmann::json::array();
    for (const auto& e : entries) {
        nlohmann::json cards = nlohmann::json::array();
        // A card is stored as a two-number array, so item 12 of rarity 3 becomes [12,3]; FromJson
        // requires exactly this shape.
        for (const auto& c : e.cards) cards.push_back({c.itemId, c.rarity});
        list.push_back({{"time", e.time}, {"gachaId", e.gachaId}, {"level", e.stepUpLevel}, {"cards", cards}});
    }
    return list.dump();
}

bool GachaHistory::FromJson(const std::string& text, std::vector<GachaHistoryEntry>& out) {
    out.clear();
    // With exceptions switched off, broken text parses to a discarded value, which is not an array
    // and so fails the next check.
    auto list = nlohmann::json::parse(text, nullptr, false);
    if (!list.is_array()) return false;
    // Entries gather in a local list and reach `out` only when the whole text has been read, so a
    // failure halfway leaves `out` empty.
    std::vector<GachaHistoryEntry> read;
    for (const auto& item : list) {
        if (!item.is_object()) return false;
        GachaHistoryEntry e;
        auto time = item.find("time");
        auto id = item.find("gachaId");
        auto level = item.find("level");
        auto cards = item.find("cards");
        if (time == item.end() || !time->is_string() || id == item.end() || !id->is_number_integer() ||
            level == item.end() || !level->is_number_integer() || cards == item.end() || !cards->is_array())
            return false;
        e.time = time->get<std::string>();
        e.gachaId = id->get<int>();
        e.stepUpLevel = level->get<int>();
        for (const auto& c : *cards) {
            if (!c.is_array() || c.size() != 2 || !c[0].is_number_integer() || !c[1].is_number_integer()) return false;
            // Cards past the limit are still checked for shape but not kept.
            if (e.cards.size() < MaxCardsPerEntry) e.cards.push_back({c[0].get<int>(), c[1].get<int>()});
        }
        read.push_back(std::move(e));
    }
    out = std::move(read);
    return true;
}

std::vector<GachaHistoryEntry> GachaHistory::Load() {
    std::string text = Framework::PlayerPrefsEx::GetString(SaveKey, "");
    std::vector<GachaHistoryEntry> entries;
    if (text.empty()) return entries;
    if (!FromJson(text, entries)) {
        engine::Log::Warning(std::string("[GachaHistory] the saved draw history under ") + SaveKey +
                             " cannot be read; it starts again");
        return {};
    }
    if (entries.size() > MaxEntries) {
        engine::Log::Warning("[GachaHistory] the saved draw history holds " + std::to_string(entries.size()) +
                             " entries; the newest " + std::to_string(MaxEntries) + " are kept");
        // The oldest stand at the front: of 130 entries the first 30 go. The saved text keeps its
        // length until the next Add.
        entries.erase(entries.begin(), entries.end() - static_cast<std::ptrdiff_t>(MaxEntries));
    }
    return entries;
}

void GachaHistory::Add(const GachaHistoryEntry& entry) {
    auto entries = Load();
    entries.push_back(entry);
    if (entries.size() > MaxEntries) entries.erase(entries.begin(), entries.end() - MaxEntries);
    Framework::PlayerPrefsEx::SetString(SaveKey, ToJson(entries));
}

GachaHistoryEntry GachaHistory::Make(int gachaId, int stepUpLevel, const std::vector<int>& itemIds) {
    GachaHistoryEntry e;
    e.time = Framework::DateTimeEx::Now().ToString("yyyy/MM/dd HH:mm:ss");
    e.gachaId = gachaId;
    e.stepUpLevel = stepUpLevel;
    const auto* cards = Framework::MasterManager::Get<EquipmentMaster>();
    for (int id : itemIds) {
        const EquipmentModel* row = cards ? cards->Get(id) : nullptr;
        // Without the master table or a row for the id, the card is still recorded, with rarity 0.
        e.cards.push_back({id, row ? row->rarity : 0});
    }
    return e;
}

}  // namespace Client::Game
