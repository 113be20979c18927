#pragma once
#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace engine {
class PrefStore;
}

namespace Client::Framework {

// Tamper-evident typed entries over the engine's preference store. A key K of kind T ("int", "float",
// "string") is three engine entries: K (the value), K_encryption_check (MD5 of
// "K_T_<private key>_<integrity key i>_<value as text>") and K_used_key (i, picked at random per write).
// A read whose check does not match answers the caller's default: an edited save file or an entry
// written by something else is simply not believed.
class EncryptedPlayerPrefs {
public:
    static inline std::string privateKey;
    static inline std::array<std::string, 5> keys;

    static void SetInt(const std::string& key, int value);
    static void SetFloat(const std::string& key, float value);
    static void SetString(const std::string& key, const std::string& value);

    [[nodiscard]] static int GetInt(const std::string& key, int defaultValue = 0);
    [[nodiscard]] static float GetFloat(const std::string& key, float defaultValue = 0.0f);
    [[nodiscard]] static std::string GetString(const std::string& key, const std::string& defaultValue = "");
    // The verified text, or nothing when the entry is absent or does not verify.
    [[nodiscard]] static std::optional<std::string> TryGetString(const std::string& key);

    [[nodiscard]] static bool HasKey(const std::string& key);
    static void DeleteKey(const std::string& key);

    // The check value of one entry: 32 lower-case hexadecimal digits, or "" for a key index out of 0..4.
    [[nodiscard]] static std::string CheckValue(const std::string& key, std::string_view type,
                                                std::string_view valueText, int keyIndex);
    // The float's text in the check: floor(value x 1000) in single precision, general form, 7 digits.
    [[nodiscard]] static std::string FloatCheckText(float value);

    // The store in use: the running engine's, unless one was given here (tests, benchmarks); nullptr
    // gives the engine's back.
    static void UseStore(engine::PrefStore* store);
    [[nodiscard]] static engine::PrefStore* Store();

    static constexpr const char* kCheckSuffix = "_encryption_check";
    static constexpr const char* kKeyIndexSuffix = "_used_key";
};

}  // namespace Client::Framework
