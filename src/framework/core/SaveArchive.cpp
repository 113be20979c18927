#include "framework/core/SaveArchive.h"

#include <sys/stat.h>

#include <fstream>
#include <iterator>
#include <map>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/store/PrefStore.h"
#include "framework/core/EncryptedPlayerPrefs.h"

namespace Client::Framework {
namespace {

using json = nlohmann::json;

bool EndsWith(const std::string& s, const std::string& tail)
{
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

bool Fail(std::string* error, const std::string& why)
{
    engine::Log::Warning("[SaveArchive] " + why);
    if (error) *error = why;
    return false;
}

int Refuse(std::string* error, const std::string& why)
{
    Fail(error, why);
    return -1;
}

const char* TypeName(engine::PrefType t)
{
    switch (t) {
        case engine::PrefType::Int: return "int";
        case engine::PrefType::Float: return "float";
        case engine::PrefType::String: return "string";
    }
    return "";
}

// An entry of the file, typed as the store keeps it; nothing for anything else.
std::optional<engine::PrefEntry> ReadEntry(const json& j)
{
    if (!j.is_object() || !j.contains("key") || !j["key"].is_string() || !j.contains("type") || !j["type"].is_string() ||
        !j.contains("value")) {
        return std::nullopt;
    }
    engine::PrefEntry e;
    e.key = j["key"].get<std::string>();
    const std::string type = j["type"].get<std::string>();
    const json& v = j["value"];
    if (e.key.empty() || e.key.size() > 1024) return std::nullopt;
    if (type == "int" && v.is_number_integer()) {
        const auto n = v.get<int64_t>();
        if (n < INT32_MIN || n > INT32_MAX) return std::nullopt;
        e.type = engine::PrefType::Int;
        e.intValue = static_cast<int>(n);
    } else if (type == "float" && v.is_number()) {
        e.type = engine::PrefType::Float;
        e.floatValue = v.get<float>();
    } else if (type == "string" && v.is_string()) {
        e.type = engine::PrefType::String;
        e.stringValue = v.get<std::string>();
    } else {
        return std::nullopt;
    }
    return e;
}

// Whether a value entry carries the check the save store would have written for it.
bool Verifies(const engine::PrefEntry& value, const std::map<std::string, engine::PrefEntry>& all)
{
    const auto check = all.find(value.key + EncryptedPlayerPrefs::kCheckSuffix);
    const auto index = all.find(value.key + EncryptedPlayerPrefs::kKeyIndexSuffix);
    if (check == all.end() || check->second.type != engine::PrefType::String) return false;
    const int keyIndex = index != all.end() && index->second.type == engine::PrefType::Int ? index->second.intValue : 0;
    std::string text;
    switch (value.type) {
        case engine::PrefType::Int: text = std::to_string(value.intValue); break;
        case engine::PrefType::Float: text = EncryptedPlayerPrefs::FloatCheckText(value.floatValue); break;
        case engine::PrefType::String: text = value.stringValue; break;
    }
    const std::string expected = EncryptedPlayerPrefs::CheckValue(value.key, TypeName(value.type), text, keyIndex);
    return !expected.empty() && expected == check->second.stringValue;
}

}  // namespace

bool SaveArchive::Export(const std::filesystem::path& file, std::string* error)
{
    auto* store = EncryptedPlayerPrefs::Store();
    if (!store) return Fail(error, "no save store is running");
    json entries = json::array();
    for (const auto& e : store->Entries()) {
        json j{{"key", e.key}, {"type", TypeName(e.type)}};
        if (e.type == engine::PrefType::Int) j["value"] = e.intValue;
        else if (e.type == engine::PrefType::Float) j["value"] = e.floatValue;
        else j["value"] = e.stringValue;
        entries.push_back(std::move(j));
    }
    const json archive{{"format", Format}, {"version", Version}, {"entries", std::move(entries)}};
    const std::string text = archive.dump(1, '\t', false, json::error_handler_t::replace);
    std::error_code ec;
    const auto temp = file.parent_path() / (file.filename().string() + ".partial");
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (!out) return Fail(error, "cannot write " + temp.string());
        ::chmod(temp.c_str(), 0600);
        out << text;
        out.flush();
        if (!out) return Fail(error, "cannot write " + temp.string());
    }
    std::filesystem::rename(temp, file, ec);
    if (ec) {
        std::filesystem::remove(temp, ec);
        return Fail(error, "cannot write " + file.string());
    }
    engine::Log::Info("[SaveArchive] wrote " + std::to_string(archive["entries"].size()) + " entries to " + file.string());
    return true;
}

int SaveArchive::Import(const std::filesystem::path& file, std::string* error)
{
    auto* store = EncryptedPlayerPrefs::Store();
    if (!store) return Refuse(error, "no save store is running");
    std::error_code ec;
    const auto size = std::filesystem::file_size(file, ec);
    if (ec) return Refuse(error, "cannot read " + file.string());
    if (size > MaxFileSize) return Refuse(error, file.string() + " is too large for a save");
    std::ifstream in(file, std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(in), {}};
    const json archive = json::parse(text, nullptr, false);
    if (!archive.is_object() || archive.value("format", "") != Format || !archive.contains("version") ||
        archive["version"] != Version || !archive.contains("entries") || !archive["entries"].is_array()) {
        return Refuse(error, file.string() + " is not a save archive");
    }
    std::map<std::string, engine::PrefEntry> all;
    for (const auto& j : archive["entries"]) {
        auto e = ReadEntry(j);
        if (!e || all.count(e->key)) return Refuse(error, "the archive has a damaged entry");
        all.emplace(e->key, std::move(*e));
    }
    int values = 0;
    for (const auto& [key, e] : all) {
        if (EndsWith(key, EncryptedPlayerPrefs::kCheckSuffix) || EndsWith(key, EncryptedPlayerPrefs::kKeyIndexSuffix)) continue;
        if (!Verifies(e, all)) return Refuse(error, "the entry \"" + key + "\" does not match its check value");
        ++values;
    }
    // Everything verified: replace the save in one commit.
    store->DeleteAll();
    for (const auto& [key, e] : all) {
        switch (e.type) {
            case engine::PrefType::Int: store->SetInt(key, e.intValue); break;
            case engine::PrefType::Float: store->SetFloat(key, e.floatValue); break;
            case engine::PrefType::String: store->SetString(key, e.stringValue); break;
        }
    }
    if (!store->Flush()) return Refuse(error, "the disk refused the imported save; it is tried again at the next save");
    engine::Log::Info("[SaveArchive] imported " + std::to_string(values) + " entries from " + file.string());
    return values;
}

}  // namespace Client::Framework
