/*
 * Gives preference tests a store of their own and puts the shared static state of
 * EncryptedPlayerPrefs back afterwards. SetUp creates the file, points the layer at it, swaps in
 * fixed keys and starts collecting log lines; TearDown undoes this, detaching the layer before the
 * store it points to is destroyed.
 */
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "support/TempDir.h"
#include "engine/store/PrefStore.h"
#include "framework/core/EncryptedPlayerPrefs.h"
#include "framework/core/PlayerPrefsEx.h"

// A real preference store in a fresh file, put under the preferences layer with known keys, and the log
// lines said meanwhile.
class PrefsTestStore : public ::testing::Test {
protected:
    static constexpr const char* kPrivateKey = "abcdefghij0123456789";

    void SetUp() override {
        folder = std::make_unique<testsupport::TempDir>();
        dir = folder->path();
        store = std::make_unique<engine::PrefStore>(dir / "prefs.sqlite3");
        Client::Framework::EncryptedPlayerPrefs::UseStore(store.get());
        Client::Framework::PlayerPrefsEx::Initialize();
        // Saved and replaced only after Initialize, so the fixed keys are in force whatever it
        // installs.
        savedPrivateKey = Client::Framework::EncryptedPlayerPrefs::privateKey;
        savedKeys = Client::Framework::EncryptedPlayerPrefs::keys;
        Client::Framework::EncryptedPlayerPrefs::privateKey = kPrivateKey;
        Client::Framework::EncryptedPlayerPrefs::keys = {"k0aaa", "k1bbb", "k2ccc", "k3ddd", "k4eee"};
        // The listener captures `this`, so TearDown must remove it before the fixture dies. Each
        // message is copied because a string_view does not own its text.
        listener = engine::Log::AddListener([this](engine::LogLevel, std::string_view m) { log.emplace_back(m); });
    }
    void TearDown() override {
        engine::Log::RemoveListener(listener);
        Client::Framework::EncryptedPlayerPrefs::UseStore(nullptr);
        // Later tests in this process see the keys they would have seen without this one.
        Client::Framework::EncryptedPlayerPrefs::privateKey = savedPrivateKey;
        Client::Framework::EncryptedPlayerPrefs::keys = savedKeys;
        // The store goes before the folder that holds its database file.
        store.reset();
        folder.reset();
    }
    [[nodiscard]] bool Logged(const std::string& text) const {
        for (auto& l : log)
            if (l.find(text) != std::string::npos) return true;
        return false;
    }

    std::unique_ptr<testsupport::TempDir> folder;
    std::filesystem::path dir;
    std::unique_ptr<engine::PrefStore> store;
    std::vector<std::string> log;
    int listener = 0;
    std::string savedPrivateKey;
    std::array<std::string, 5> savedKeys;
};
