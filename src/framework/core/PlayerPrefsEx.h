#pragma once
#include <charconv>
#include <concepts>
#include <cstdint>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "framework/core/JsonOverrideMapper.h"

namespace Client::Framework {

// The game's only way to its saved data. Every value goes through the tamper-evident layer
// (EncryptedPlayerPrefs); lists and dictionaries are JSON inside the text envelope, objects plain JSON.
// A write with save = true asks the store to commit at the end of the frame, so the writes of one
// player action reach the disk together.
class PlayerPrefsEx {
public:
    // Installs the private and integrity keys from the settings; runs once, before any access.
    static void Initialize();
    // Reads the keys from the settings again (tests that change them).
    static void InstallKeys();

    static void SetInt(const std::string& key, int value, bool save = true);
    [[nodiscard]] static int GetInt(const std::string& key, int def_value = 0);
    static void SetFloat(const std::string& key, float value, bool save = true);
    [[nodiscard]] static float GetFloat(const std::string& key, float def_value = 0.0f);
    static void SetString(const std::string& key, const std::string& value, bool save = true);
    [[nodiscard]] static std::string GetString(const std::string& key, const std::string& def_value = "");
    static void SetLong(const std::string& key, int64_t value, bool save = true);
    [[nodiscard]] static int64_t GetLong(const std::string& key);

    template <class T>
    static void SetList(const std::string& key, const std::vector<T>& list, bool save = true) {
        std::string json = JsonOverrideMapper::ToJson(list);
        LogLine("SaveList:" + json);
        WriteEnveloped(key, json, save);
    }
    template <class T>
    [[nodiscard]] static std::vector<T> GetList(const std::string& key) {
        auto json = ReadEnveloped(key);
        if (!json) return {};
        LogLine("List:" + *json);
        std::string error;
        auto list = JsonOverrideMapper::ToObject<std::vector<T>>(*json, &error);
        if (!list) return BadEntry<std::vector<T>>(key, error);
        return std::move(*list);
    }

    // Keys become JSON member names: integers in decimal, texts as they are.
    template <class Key, class Value>
    static void SetDict(const std::string& key, const std::map<Key, Value>& dict, bool save = true) {
        nlohmann::json object = nlohmann::json::object();
        for (const auto& [k, v] : dict) object[DictKeyText(k)] = v;
        WriteEnveloped(key, JsonOverrideMapper::ToJson(object), save);
    }
    template <class Key, class Value>
    [[nodiscard]] static std::map<Key, Value> GetDict(const std::string& key) {
        auto json = ReadEnveloped(key);
        if (!json) return {};
        std::string error;
        auto members = JsonOverrideMapper::ToObject<std::map<std::string, Value>>(*json, &error);
        if (!members) return BadEntry<std::map<Key, Value>>(key, error);
        std::map<Key, Value> dict;
        for (auto& [name, v] : *members) {
            Key k{};
            if (!ParseDictKey(name, k))
                return BadEntry<std::map<Key, Value>>(key, "member name \"" + name + "\" is not a key");
            dict.emplace(std::move(k), std::move(v));
        }
        return dict;
    }

    template <class T>
    static void SetObject(const std::string& key, const T& obj, bool save = true) {
        SetString(key, JsonOverrideMapper::ToJson(obj), save);
    }
    template <class T>
    [[nodiscard]] static std::optional<T> GetObject(const std::string& key) {
        Initialize();
        auto json = VerifiedString(key);
        if (!json) return std::nullopt;
        std::string error;
        auto obj = JsonOverrideMapper::ToObject<T>(*json, &error);
        if (!obj) return BadEntry<std::optional<T>>(key, error);
        return obj;
    }

    // True when the value entry exists; its check is not consulted.
    [[nodiscard]] static bool HasKey(const std::string& key);
    static void DeleteKey(const std::string& key);
    static void DeleteAll();
    // Commits the store at the end of this frame.
    static void Save();

    // The text envelope and its reverse; a text that is no envelope gives "".
    template <class T = std::string>
    requires std::convertible_to<const T&, std::string_view>
    [[nodiscard]] static std::string Serialize(const T& obj) { return WrapText(std::string_view(obj)); }
    template <class T = std::string>
    requires std::same_as<T, std::string>
    [[nodiscard]] static T Deserialize(const std::string& text) { return UnwrapText(text); }

private:
    static void WriteEnveloped(const std::string& key, const std::string& json, bool save);
    // The JSON inside a verified envelope; nothing (silently) when the key is absent or does not verify,
    // nothing with a log line when the verified text is no envelope.
    [[nodiscard]] static std::optional<std::string> ReadEnveloped(const std::string& key);
    [[nodiscard]] static std::optional<std::string> VerifiedString(const std::string& key);
    [[nodiscard]] static std::string WrapText(std::string_view text);
    [[nodiscard]] static std::string UnwrapText(const std::string& text);
    static void LogLine(const std::string& line);
    static void LogBadEntry(const std::string& key, const std::string& why);

    template <class R>
    static R BadEntry(const std::string& key, const std::string& why) {
        LogBadEntry(key, why);
        return R{};
    }

    template <class K>
    static std::string DictKeyText(const K& k) {
        if constexpr (std::is_enum_v<K>)
            return std::to_string(static_cast<std::underlying_type_t<K>>(k));
        else if constexpr (std::is_integral_v<K>)
            return std::to_string(k);
        else
            return std::string(k);
    }
    template <class K>
    static bool ParseDictKey(const std::string& name, K& out) {
        if constexpr (std::is_enum_v<K>) {
            std::underlying_type_t<K> v{};
            if (!ParseDictKey(name, v)) return false;
            out = static_cast<K>(v);
            return true;
        } else if constexpr (std::is_integral_v<K>) {
            auto [end, ec] = std::from_chars(name.data(), name.data() + name.size(), out);
            return ec == std::errc() && end == name.data() + name.size() && !name.empty();
        } else {
            out = K(name);
            return true;
        }
    }
};

}  // namespace Client::Framework
