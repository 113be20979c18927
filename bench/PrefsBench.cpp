// What the game's saved-preference calls cost without a flush: every SetInt writes three entries and
// computes one MD5 check, every GetInt reads two entries and computes one. The store is real (SQLite
// file behind it), but nothing is committed during the measurement.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <array>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/store/PrefStore.h"
#include "framework/core/EncryptedPlayerPrefs.h"
#include "framework/core/PlayerPrefsEx.h"

namespace {

using Client::Framework::EncryptedPlayerPrefs;
using Client::Framework::PlayerPrefsEx;

// A store in a fresh folder, under the preference layer with fixed keys, for one benchmark.
class PrefsBenchStore {
public:
    explicit PrefsBenchStore(const std::string& name)
        : dir_(std::filesystem::temp_directory_path() / ("lumirose-prefsbench-" + name + "-" + std::to_string(getpid()))) {
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        store_ = std::make_unique<engine::PrefStore>(dir_ / "prefs.sqlite3");
        EncryptedPlayerPrefs::UseStore(store_.get());
        PlayerPrefsEx::Initialize();
        EncryptedPlayerPrefs::privateKey = "abcdefghij0123456789";
        EncryptedPlayerPrefs::keys = {"k0aaa", "k1bbb", "k2ccc", "k3ddd", "k4eee"};
    }
    ~PrefsBenchStore() {
        EncryptedPlayerPrefs::UseStore(nullptr);
        store_.reset();
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }

private:
    std::filesystem::path dir_;
    std::unique_ptr<engine::PrefStore> store_;
};

// The game's int keys are a few dozen; cycle through as many.
std::vector<std::string> GameKeys() {
    std::vector<std::string> keys;
    for (int i = 0; i < 48; ++i) keys.push_back("EquipmentItemLevel" + std::to_string(1001 + i));
    return keys;
}

void BM_PlayerPrefsEx_SetInt(benchmark::State& state) {
    PrefsBenchStore store("set");
    auto keys = GameKeys();
    size_t i = 0;
    for (auto _ : state) {
        PlayerPrefsEx::SetInt(keys[i % keys.size()], static_cast<int>(i), false);
        ++i;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PlayerPrefsEx_SetInt);

void BM_PlayerPrefsEx_GetInt(benchmark::State& state) {
    PrefsBenchStore store("get");
    auto keys = GameKeys();
    for (size_t k = 0; k < keys.size(); ++k) PlayerPrefsEx::SetInt(keys[k], static_cast<int>(k), false);
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(PlayerPrefsEx::GetInt(keys[i % keys.size()]));
        ++i;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PlayerPrefsEx_GetInt);

}  // namespace
