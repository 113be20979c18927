/*
 * Moves the whole preference store to and from one JSON file. Export writes the entries as the
 * store lists them, check values included, to a temporary file that is then renamed into place.
 * Import and Check share Read, which types every entry, verifies each value against its check
 * entry and looks for the required keys before the store is touched; Check stops at that point.
 * PeekInt reads a single number without a running store and without verification.
 */
#include "framework/core/SaveArchive.h"

#include <sys/stat.h>

#include <fstream>
#include <map>
#include <nlohmann/json.hpp>

#include "engine/core/FileRead.h"
#include "engine/core/Log.h"
#include "engine/core/TextRules.h"
#include "engine/store/PrefStore.h"
#include "framework/core/EncryptedPlayerPrefs.h"

namespace Client::Framework {
namespace {

using json = nlohmann::json;

// The size test comes first because the subtraction would wrap around for a string shorter than
// the tail.
bool EndsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

bool Fail(std::string* error, const std::string& why) {
    engine::Log::Warning("[SaveArchive] " + why);
    if (error) *error = why;
    return false;
}

// -1 cannot be mistaken for a result, since a count of imported values is never negative.
int Refuse(std::string* error, const std::string& why) {
    Fail(error, why);
    return -1;
}

// These names are written to the file, compared in ReadEntry and fed into the check value, so
// changing one makes existing archives unreadable.
const char* TypeName(engine::PrefType t) {
    switch (t) {
        case engine::PrefType::Int:
            return "int";
        case engine::PrefType::Float:
            return "float";
        case engine::PrefType::String:
            return "string";
    }
    return "";
}

// An entry of the file, typed as the store keeps it; nothing for anything else.
std::optional<engine::PrefEntry> ReadEntry(const json& j) {
    // Each contains test must precede its lookup: operator[] on a const json object is undefined
    // for an absent key.
    if (!j.is_object() || !j.contains("key") || !j["key"].is_string() || !j.contains("type") ||
        !j["type"].is_string() || !j.contains("value")) {
        return std::nullopt;
    }
    engine::PrefEntry e;
    e.key = j["key"].get<std::string>();
    const std::string type = j["type"].get<std::string>();
    const json& v = j["value"];
    if (e.key.empty() || e.key.size() > 1024) return std::nullopt;
    if (type == "int" && v.is_number_integer()) {
        const auto n = v.get<int64_t>();
        // Refused rather than narrowed: 2147483648 would no longer be the same number after the
        // cast to int.
        if (n < INT32_MIN || n > INT32_MAX) return std::nullopt;
        e.type = engine::PrefType::Int;
        e.intValue = static_cast<int>(n);
    } else if (type == "float" && v.is_number()) {
        // is_number also accepts whole numbers, so a value written as 1 is read as 1.0.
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
bool Verifies(const engine::PrefEntry& value, const std::map<std::string, engine::PrefEntry>& all) {
    // The check and the key index are separate entries, found by adding a suffix to the value's
    // key. A missing check fails the value, while a missing index means key 0.
    const auto check = all.find(value.key + EncryptedPlayerPrefs::kCheckSuffix);
    const auto index = all.find(value.key + EncryptedPlayerPrefs::kKeyIndexSuffix);
    if (check == all.end() || check->second.type != engine::PrefType::String) return false;
    const int keyIndex = index != all.end() && index->second.type == engine::PrefType::Int ? index->second.intValue : 0;
    // The check is computed over text, so each type has to be rendered exactly as it was when its
    // check was made; floats go through the shared FloatCheckText for that reason.
    std::string text;
    switch (value.type) {
        case engine::PrefType::Int:
            text = std::to_string(value.intValue);
            break;
        case engine::PrefType::Float:
            text = EncryptedPlayerPrefs::FloatCheckText(value.floatValue);
            break;
        case engine::PrefType::String:
            text = value.stringValue;
            break;
    }
    const std::string expected = EncryptedPlayerPrefs::CheckValue(value.key, TypeName(value.type), text, keyIndex);
    // An empty expected value counts as a failure, so an empty check entry can never match it.
    return !expected.empty() && expected == check->second.stringValue;
}

// The entries of `wholeKeys` the archive does not hold as values (their checks were verified before).
std::vector<std::string> MissingWholeKeys(const std::map<std::string, engine::PrefEntry>& all,
                                          const std::vector<std::string>& wholeKeys) {
    // Keeps the order of wholeKeys, so the first one missing is the one named in the message.
    std::vector<std::string> missing;
    for (const auto& key : wholeKeys)
        if (!all.count(key)) missing.push_back(key);
    return missing;
}

}  // namespace

bool SaveArchive::Export(const std::filesystem::path& file, std::string* error) {
    auto* store = EncryptedPlayerPrefs::Store();
    if (!store) return Fail(error, "no save store is running");
    json entries = json::array();
    size_t leftOut = 0;
    for (const auto& e : store->Entries()) {
        // A text that is not UTF-8 could only be written into the file altered, and then it would
        // fail its own check on the way back and refuse the whole file.
        if (!engine::TextRules::IsStrictUtf8(e.key) ||
            (e.type == engine::PrefType::String && !engine::TextRules::IsStrictUtf8(e.stringValue))) {
            // The check entry of a skipped value may still be written. That does not spoil the
            // file, because Read starts from the values and passes over check entries.
            ++leftOut;
            continue;
        }
        json j{{"key", e.key}, {"type", TypeName(e.type)}};
        // The JSON type has to agree with the type name, or ReadEntry rejects the entry. A finite
        // float widens to double without loss and so reads back unchanged for its check.
        if (e.type == engine::PrefType::Int)
            j["value"] = e.intValue;
        else if (e.type == engine::PrefType::Float)
            j["value"] = e.floatValue;
        else
            j["value"] = e.stringValue;
        entries.push_back(std::move(j));
    }
    const json archive{{"format", Format}, {"version", Version}, {"entries", std::move(entries)}};
    if (leftOut > 0)
        engine::Log::Warning("[SaveArchive] " + std::to_string(leftOut) +
                             " entries are not valid text and stay out of the file");
    const std::string text = archive.dump(1, '\t', false, json::error_handler_t::replace);
    std::error_code ec;
    // The temporary file sits in the target's own directory, so the rename stays within one file
    // system: save.json is first written as save.json.partial.
    const auto temp = file.parent_path() / (file.filename().string() + ".partial");
    {
        // The inner scope closes the stream before the rename.
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (!out) return Fail(error, "cannot write " + temp.string());
        ::chmod(temp.c_str(), 0600);
        out << text;
        // Buffered output may fail only when it is flushed, so the stream is tested again
        // afterwards.
        out.flush();
        if (!out) return Fail(error, "cannot write " + temp.string());
    }
    std::filesystem::rename(temp, file, ec);
    if (ec) {
        // This overwrites the rename's error code, which is no longer needed because the message
        // names only the file.
        std::filesystem::remove(temp, ec);
        return Fail(error, "cannot write " + file.string());
    }
    engine::Log::Info("[SaveArchive] wrote " + std::to_string(archive["entries"].size()) + " entries to " +
                      file.string());
    return true;
}

int SaveArchive::Import(const std::filesystem::path& file, const std::vector<std::string>& wholeKeys,
                        std::string* error, Refusal* refusal) {
    return Read(file, wholeKeys, true, error, refusal);
}

int SaveArchive::Check(const std::filesystem::path& file, const std::vector<std::string>& wholeKeys, std::string* error,
                       Refusal* refusal) {
    return Read(file, wholeKeys, false, error, refusal);
}

// Returns the number of values or -1. The order matters: everything up to the apply test only
// reads, so a refusal there leaves the store as it was.
int SaveArchive::Read(const std::filesystem::path& file, const std::vector<std::string>& wholeKeys, bool apply,
                      std::string* error, Refusal* refusal) {
    if (refusal) *refusal = Refusal::None;
    auto refuse = [&](Refusal kind, const std::string& why) {
        if (refusal) *refusal = kind;
        return Refuse(error, why);
    };
    auto* store = EncryptedPlayerPrefs::Store();
    if (!store) return refuse(Refusal::NoStore, "no save store is running");
    const auto read = engine::FileRead::Read(file, MaxFileSize);
    if (!read.ok())
        return refuse(Refusal::Unreadable,
                      "cannot read " + file.string() + (read.reason.empty() ? "" : ": it " + read.reason));
    // With exceptions off, malformed JSON gives a discarded value, which is not an object and is
    // therefore refused as NotArchive.
    const json archive = json::parse(read.bytes, nullptr, false);
    if (!archive.is_object() || archive.value("format", "") != Format || !archive.contains("version") ||
        archive["version"] != Version || !archive.contains("entries") || !archive["entries"].is_array()) {
        return refuse(Refusal::NotArchive, file.string() + " is not a save archive");
    }
    // All entries are collected before any is verified, because a check may come before or after
    // its value in the file. A repeated key is refused, as it would be unclear which value counts.
    std::map<std::string, engine::PrefEntry> all;
    for (const auto& j : archive["entries"]) {
        auto e = ReadEntry(j);
        if (!e || all.count(e->key)) return refuse(Refusal::Damaged, "the archive has a damaged entry");
        all.emplace(e->key, std::move(*e));
    }
    int values = 0;
    for (const auto& [key, e] : all) {
        // Check and index entries are not verified or counted themselves: a value with both takes
        // up three entries but adds 1 to the result.
        if (EndsWith(key, EncryptedPlayerPrefs::kCheckSuffix) || EndsWith(key, EncryptedPlayerPrefs::kKeyIndexSuffix))
            continue;
        if (!Verifies(e, all))
            return refuse(Refusal::Damaged, "the entry \"" + key + "\" does not match its check value");
        ++values;
    }
    if (const auto missing = MissingWholeKeys(all, wholeKeys); !missing.empty())
        return refuse(
            Refusal::NotWhole,
            "the archive is not a whole save: it has no \"" + missing.front() + "\"" +
                (missing.size() > 1 ? " and " + std::to_string(missing.size() - 1) + " more" : std::string()) +
                " of the entries every started game has");
    if (!apply) return values;
    // Everything verified: replace the save in one commit.
    store->DeleteAll();
    // Check and index entries are written back as they stand, next to their values, so no check is
    // computed again.
    for (const auto& [key, e] : all) {
        switch (e.type) {
            case engine::PrefType::Int:
                store->SetInt(key, e.intValue);
                break;
            case engine::PrefType::Float:
                store->SetFloat(key, e.floatValue);
                break;
            case engine::PrefType::String:
                store->SetString(key, e.stringValue);
                break;
        }
    }
    // Unlike the earlier refusals, this one comes after the store's contents have been replaced;
    // only the write to disk has failed.
    if (!store->Flush())
        return refuse(Refusal::Disk, "the disk refused the imported save; it is tried again at the next save");
    engine::Log::Info("[SaveArchive] imported " + std::to_string(values) + " entries from " + file.string());
    return values;
}

// The format and version are not compared here.
std::optional<int> SaveArchive::PeekInt(const std::filesystem::path& file, const std::string& key) {
    const auto read = engine::FileRead::Read(file, MaxFileSize);
    if (!read.ok()) return std::nullopt;
    const json archive = json::parse(read.bytes, nullptr, false);
    if (!archive.is_object() || !archive.contains("entries") || !archive["entries"].is_array()) return std::nullopt;
    for (const auto& j : archive["entries"]) {
        auto e = ReadEntry(j);
        // An entry that is damaged or of another type is passed over rather than ending the
        // search, and the first match wins.
        if (e && e->key == key && e->type == engine::PrefType::Int) return e->intValue;
    }
    return std::nullopt;
}

}  // namespace Client::Framework
