/*
 * Stores typed preferences with a keyed MD5 beside each value and believes a value on reading only
 * while that check still matches. The setters write the value first, then WriteCheck adds the
 * check and the index of the integrity key it used. The getters read the raw value, rebuild the
 * same text form and let Verifies decide between it and the caller's default. Both directions
 * depend on the static privateKey and keys, which must be filled before the first access and stay
 * the same from one run to the next.
 */
#include "framework/core/EncryptedPlayerPrefs.h"

#include <cmath>
#include <cstdio>
#include <mutex>
#include <set>

#include "engine/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Process.h"
#include "engine/core/Random.h"
#include "engine/store/PrefStore.h"
#include "framework/core/Md5.h"

namespace Client::Framework {

namespace {
constexpr const char* kInt = "int";
constexpr const char* kFloat = "float";
constexpr const char* kString = "string";

// A store put in place of the running engine's, whether the missing store was reported, and the
// damaged values reported in this process.
struct StoreChoice {
    engine::PrefStore* store = nullptr;
    bool warned = false;
    std::mutex mutex;
    std::set<std::string> reported;
};
// Returns a reference so that UseStore can assign through it; null means that Store() asks the
// engine instead.
engine::PrefStore*& StoreOverride() { return engine::Process().value_or<StoreChoice>().store; }

// Without an engine (a tool, a misconfigured test) nothing can be saved; say so once, not per write.
engine::PrefStore* WritableStore(const std::string& key) {
    auto* store = EncryptedPlayerPrefs::Store();
    bool& warned = engine::Process().value_or<StoreChoice>().warned;
    if (!store && !warned) {
        warned = true;
        engine::Log::Warning("EncryptedPlayerPrefs: no preference store is running; \"" + key + "\" is not saved");
    }
    return store;
}

void WriteCheck(engine::PrefStore& store, const std::string& key, const char* type, const std::string& text) {
    // The index is drawn anew for each write and has to be saved too, because a reader cannot work
    // out from the check which key was used.
    int index = engine::Random::Range(0, static_cast<int>(EncryptedPlayerPrefs::keys.size()));
    store.SetString(key + EncryptedPlayerPrefs::kCheckSuffix, EncryptedPlayerPrefs::CheckValue(key, type, text, index));
    store.SetInt(key + EncryptedPlayerPrefs::kKeyIndexSuffix, index);
}

bool Matches(const engine::PrefStore& store, const std::string& key, const char* type, const std::string& text) {
    std::string checkKey = key + EncryptedPlayerPrefs::kCheckSuffix;
    if (!store.HasKey(checkKey)) return false;
    // A missing index entry reads as 0, so the check is then tried with the first integrity key.
    std::string expected =
        EncryptedPlayerPrefs::CheckValue(key, type, text, store.GetInt(key + EncryptedPlayerPrefs::kKeyIndexSuffix, 0));
    // CheckValue answers "" for a stored index out of range; without the emptiness test an empty
    // stored check would equal it and pass.
    return !expected.empty() && store.GetString(checkKey, "") == expected;
}

// A saved value that fails its check is read as the default; that loses the value, so it is said once
// per key and damage (a repaired or rewritten value is reported again). The line names the value's key
// only, never the check's.
bool Verifies(const engine::PrefStore& store, const std::string& key, const char* type, const std::string& text) {
    if (Matches(store, key, type, text)) return true;
    // An entry that was never saved also fails to match, but that is the ordinary first read and
    // stays silent.
    if (store.HasKey(key)) {
        auto& said = engine::Process().value_or<StoreChoice>();
        const std::string damage =
            key + '\n' + text + '\n' + store.GetString(key + EncryptedPlayerPrefs::kCheckSuffix, "");
        bool first = false;
        {
            // The lock covers only the set; the log line is written after it is released.
            std::lock_guard lock(said.mutex);
            first = said.reported.insert(damage).second;
        }
        if (first)
            engine::Log::Warning("EncryptedPlayerPrefs: the saved value \"" + key +
                                 "\" fails its check (damaged or edited); the default is used instead");
    }
    return false;
}
}  // namespace

std::string EncryptedPlayerPrefs::CheckValue(const std::string& key, std::string_view type, std::string_view valueText,
                                             int keyIndex) {
    if (keyIndex < 0 || keyIndex >= static_cast<int>(keys.size())) return {};
    std::string text;
    // The 4 is for the underscores between the five parts.
    text.reserve(key.size() + type.size() + privateKey.size() + keys[keyIndex].size() + valueText.size() + 4);
    // Part order and separators belong to the save format: changing them makes every value already
    // saved fail its check. Key "Coin", type "int", value 5 and index 2 give Coin_int_, the
    // private key, _, keys[2] and _5.
    text.append(key).append("_").append(type).append("_").append(privateKey).append("_");
    text.append(keys[keyIndex]).append("_").append(valueText);
    return Md5::HexDigest(text);
}

std::string EncryptedPlayerPrefs::FloatCheckText(float value) {
    // 1.5 gives "1500"; -0.0005 gives -0.5, whose floor is "-1". From seven digits upwards the
    // exponent form appears: 12345678 is written as "1.234568E+07".
    float scaled = std::floor(value * 1000.0f);
    if (std::isnan(scaled)) return "NaN";
    // A finite value can end here too: 1e36 times 1000 exceeds the float range and becomes
    // infinite. printf would spell these cases "INF" and "NAN".
    if (std::isinf(scaled)) return scaled > 0 ? "Infinity" : "-Infinity";
    if (scaled == 0.0f) return "0";  // the floor of -0 keeps its sign; the check text has no "-0"
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.7G", static_cast<double>(scaled));
    return buf;
}

void EncryptedPlayerPrefs::SetInt(const std::string& key, int value) {
    auto* store = WritableStore(key);
    if (!store) return;
    store->SetInt(key, value);
    // The check is made from the same decimal text that GetInt rebuilds from the stored number.
    WriteCheck(*store, key, kInt, std::to_string(value));
}

void EncryptedPlayerPrefs::SetFloat(const std::string& key, float value) {
    auto* store = WritableStore(key);
    if (!store) return;
    store->SetFloat(key, value);
    WriteCheck(*store, key, kFloat, FloatCheckText(value));
}

void EncryptedPlayerPrefs::SetString(const std::string& key, const std::string& value) {
    auto* store = WritableStore(key);
    if (!store) return;
    store->SetString(key, value);
    WriteCheck(*store, key, kString, value);
}

int EncryptedPlayerPrefs::GetInt(const std::string& key, int defaultValue) {
    auto* store = Store();
    if (!store) return defaultValue;
    // The 0 only stands in for a missing value. The caller's default is applied after the check,
    // so it never takes part in the verification.
    int raw = store->GetInt(key, 0);
    return Verifies(*store, key, kInt, std::to_string(raw)) ? raw : defaultValue;
}

float EncryptedPlayerPrefs::GetFloat(const std::string& key, float defaultValue) {
    auto* store = Store();
    if (!store) return defaultValue;
    float raw = store->GetFloat(key, 0.0f);
    return Verifies(*store, key, kFloat, FloatCheckText(raw)) ? raw : defaultValue;
}

std::string EncryptedPlayerPrefs::GetString(const std::string& key, const std::string& defaultValue) {
    auto value = TryGetString(key);
    return value ? *value : defaultValue;
}

std::optional<std::string> EncryptedPlayerPrefs::TryGetString(const std::string& key) {
    auto* store = Store();
    if (!store) return std::nullopt;
    // A saved empty text has its own check and comes back as "", while an absent entry has none
    // and gives nullopt.
    std::string raw = store->GetString(key, "");
    if (!Verifies(*store, key, kString, raw)) return std::nullopt;
    return raw;
}

bool EncryptedPlayerPrefs::HasKey(const std::string& key) {
    auto* store = Store();
    // Looks at the value entry alone, so this can be true while a getter still answers the
    // default.
    return store && store->HasKey(key);
}

void EncryptedPlayerPrefs::DeleteKey(const std::string& key) {
    auto* store = Store();
    if (!store) return;
    // All three entries must go together. A check left behind for an int 0 would still match the 0
    // that is read for a missing value.
    store->DeleteKey(key);
    store->DeleteKey(key + kCheckSuffix);
    store->DeleteKey(key + kKeyIndexSuffix);
}

void EncryptedPlayerPrefs::UseStore(engine::PrefStore* store) { StoreOverride() = store; }

engine::PrefStore* EncryptedPlayerPrefs::Store() {
    if (auto* store = StoreOverride()) return store;
    return engine::Engine::CurrentPrefs();
}

}  // namespace Client::Framework
