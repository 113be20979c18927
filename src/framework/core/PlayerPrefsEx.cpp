/*
 * Gives the game typed saves and loads over the checked preference entries. Each typed access
 * first passes through Initialize, since checks made without the installed keys would not match;
 * setters then write and, if asked, request a flush. Long integers travel as decimal text, and the
 * header's list and dictionary templates go through WriteEnveloped and ReadEnveloped. Text that
 * cannot be parsed or unwrapped is logged and answered with a default.
 */
#include "framework/core/PlayerPrefsEx.h"

#include "engine/core/Log.h"
#include "engine/core/Process.h"
#include "engine/core/Settings.h"
#include "engine/store/PrefStore.h"
#include "framework/core/EncryptedPlayerPrefs.h"
#include "framework/core/TextEnvelope.h"

namespace Client::Framework {

namespace {
constexpr size_t kPrivateKeyLength = 20;
constexpr size_t kIntegrityKeyLength = 5;

size_t CharacterCount(std::string_view utf8) {
    size_t n = 0;
    // Counts code points by skipping UTF-8 continuation bytes, which have the form 10xxxxxx: "é"
    // is the bytes c3 a9 and counts as one.
    for (unsigned char c : utf8)
        if ((c & 0xc0) != 0x80) ++n;
    return n;
}

void SaveIf(bool save) {
    if (save) PlayerPrefsEx::Save();
}
}  // namespace

void PlayerPrefsEx::Initialize() {
    struct Installed {
        bool keys = false;
    };
    auto& installed = engine::Process().value_or<Installed>();
    if (installed.keys) return;
    // Set before the keys are read, so a wrong setting is reported once and not again at every
    // access.
    installed.keys = true;
    InstallKeys();
}

// The keys are never logged: a wrong setting is named, not shown.
void PlayerPrefsEx::InstallKeys() {
    EncryptedPlayerPrefs::privateKey = engine::Settings::GetString("prefs.privateKey");
    if (CharacterCount(EncryptedPlayerPrefs::privateKey) != kPrivateKeyLength)
        engine::Log::Error(
            "PlayerPrefsEx: setting prefs.privateKey must be 20 characters; saved values may not verify");

    auto keys = engine::Settings::GetStringList("prefs.integrityKeys");
    bool wellFormed = keys.size() == EncryptedPlayerPrefs::keys.size();
    // Runs over the fixed slots, not the configured list. With three configured keys the last two
    // slots become empty, so a repeated install leaves no old key behind; surplus keys are
    // ignored, though the count test above still reports them.
    for (size_t i = 0; i < EncryptedPlayerPrefs::keys.size(); ++i) {
        EncryptedPlayerPrefs::keys[i] = i < keys.size() ? keys[i] : std::string();
        wellFormed = wellFormed && CharacterCount(EncryptedPlayerPrefs::keys[i]) == kIntegrityKeyLength;
    }
    // The keys stay installed even when malformed; this only reports it.
    if (!wellFormed)
        engine::Log::Error(
            "PlayerPrefsEx: setting prefs.integrityKeys must list five 5-character keys; "
            "saved values may not verify");
}

void PlayerPrefsEx::SetInt(const std::string& key, int value, bool save) {
    Initialize();
    EncryptedPlayerPrefs::SetInt(key, value);
    SaveIf(save);
}

int PlayerPrefsEx::GetInt(const std::string& key, int def_value) {
    Initialize();
    return EncryptedPlayerPrefs::GetInt(key, def_value);
}

void PlayerPrefsEx::SetFloat(const std::string& key, float value, bool save) {
    Initialize();
    EncryptedPlayerPrefs::SetFloat(key, value);
    SaveIf(save);
}

float PlayerPrefsEx::GetFloat(const std::string& key, float def_value) {
    Initialize();
    return EncryptedPlayerPrefs::GetFloat(key, def_value);
}

void PlayerPrefsEx::SetString(const std::string& key, const std::string& value, bool save) {
    Initialize();
    EncryptedPlayerPrefs::SetString(key, value);
    SaveIf(save);
}

std::string PlayerPrefsEx::GetString(const std::string& key, const std::string& def_value) {
    Initialize();
    return EncryptedPlayerPrefs::GetString(key, def_value);
}

void PlayerPrefsEx::SetLong(const std::string& key, int64_t value, bool save) {
    // Saved as a string entry because the int entry holds only an int. The type name is part of
    // the check, so reading this key with GetInt fails verification and gives the default.
    SetString(key, std::to_string(value), save);
}

int64_t PlayerPrefsEx::GetLong(const std::string& key) {
    std::string text = GetString(key, "0");
    int64_t value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be one number: "12x" stops before the x, and 9223372036854775808 is one
    // past the largest value. Both are logged and read as 0, whereas an absent entry arrives as
    // "0" and parses normally.
    if (ec != std::errc() || end != text.data() + text.size()) {
        LogBadEntry(key, "\"" + text + "\" is not a 64-bit integer");
        return 0;
    }
    return value;
}

bool PlayerPrefsEx::HasKey(const std::string& key) {
    Initialize();
    return EncryptedPlayerPrefs::HasKey(key);
}

void PlayerPrefsEx::DeleteKey(const std::string& key) {
    Initialize();
    EncryptedPlayerPrefs::DeleteKey(key);
}

void PlayerPrefsEx::DeleteAll() {
    Initialize();
    // Empties the whole store, with the check and key index entries, whichever class wrote them.
    if (auto* store = EncryptedPlayerPrefs::Store()) store->DeleteAll();
}

void PlayerPrefsEx::Save() {
    // Needs no Initialize, because a flush uses neither of the keys.
    if (auto* store = EncryptedPlayerPrefs::Store()) store->RequestFlush();
}

void PlayerPrefsEx::WriteEnveloped(const std::string& key, const std::string& json, bool save) {
    // The check is computed over the wrapped text, so reading must verify first and unwrap
    // afterwards.
    SetString(key, TextEnvelope::Wrap(json), save);
}

std::optional<std::string> PlayerPrefsEx::ReadEnveloped(const std::string& key) {
    if (!HasKey(key)) return std::nullopt;
    auto wrapped = VerifiedString(key);
    if (!wrapped) return std::nullopt;
    std::string error;
    auto json = TextEnvelope::Unwrap(*wrapped, &error);
    // Only a verified text that is no envelope is logged here; a failed check was already reported
    // by EncryptedPlayerPrefs.
    if (!json) LogBadEntry(key, error);
    return json;
}

std::optional<std::string> PlayerPrefsEx::VerifiedString(const std::string& key) {
    Initialize();
    return EncryptedPlayerPrefs::TryGetString(key);
}

std::string PlayerPrefsEx::WrapText(std::string_view text) { return TextEnvelope::Wrap(text); }

std::string PlayerPrefsEx::UnwrapText(const std::string& text) {
    std::string error;
    auto unwrapped = TextEnvelope::Unwrap(text, &error);
    if (!unwrapped) engine::Log::Warning("PlayerPrefsEx.Deserialize: " + error);
    return unwrapped.value_or("");
}

// Whole saved lists: for debugging only, never in a release log.
void PlayerPrefsEx::LogLine(const std::string& line) { engine::Log::Debug(line); }

void PlayerPrefsEx::LogBadEntry(const std::string& key, const std::string& why) {
    engine::Log::Warning("PlayerPrefsEx: saved entry \"" + key + "\" is unreadable (" + why + "); using the default");
}

}  // namespace Client::Framework
