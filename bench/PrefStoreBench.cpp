// What one "save now" costs in a well-filled save (5,000 entries): the preference store commits only
// the changed entry, against the naive design that rewrites the whole save as JSON and fsyncs it.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/store/PrefStore.h"

namespace {

constexpr int kEntries = 5000;

// The n-th changed key: one of the existing card levels (every third entry), never a new key.
std::string ChangedKey(int n) { return "EquipmentItemLevel" + std::to_string(1000 + 3 * (n % (kEntries / 3))); }

// A folder on the same disk as the player's save would be; removed when the benchmark ends.
class BenchDir {
public:
    explicit BenchDir(const std::string& name)
        : path_(std::filesystem::temp_directory_path() /
                ("lumirose-bench-" + name + "-" + std::to_string(getpid()))) {
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ~BenchDir() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    [[nodiscard]] std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

// Shaped like a long-played save: card levels, idol names and a few volumes.
void FillSave(engine::PrefStore& store) {
    for (int i = 0; i < kEntries; ++i) {
        const std::string id = std::to_string(1000 + i);
        switch (i % 3) {
            case 0: store.SetInt("EquipmentItemLevel" + id, i % 50); break;
            case 1: store.SetString("IdolName" + id, "idol name " + id); break;
            case 2: store.SetFloat("ProgressInterval" + id, static_cast<float>(i) * 0.25f); break;
        }
    }
}

void BM_PrefStoreFlushOneChange(benchmark::State& state) {
    BenchDir dir("prefstore");
    engine::PrefStore store(dir / "prefs.db");
    FillSave(store);
    if (!store.Flush()) state.SkipWithError("initial flush failed");
    int n = 0;
    for (auto _ : state) {
        ++n;
        store.SetInt(ChangedKey(n), n);
        if (!store.Flush()) state.SkipWithError("flush failed");
    }
    state.counters["entries"] = static_cast<double>(store.Entries().size());
}
BENCHMARK(BM_PrefStoreFlushOneChange)->Unit(benchmark::kMicrosecond);

// The naive design: the whole save rewritten as one JSON file and fsynced, for every change.
void BM_NaiveJsonRewriteOneChange(benchmark::State& state) {
    BenchDir dir("naive");
    engine::PrefStore source(dir / "source.db");
    FillSave(source);
    std::map<std::string, nlohmann::json> save;
    for (const auto& e : source.Entries()) {
        switch (e.type) {
            case engine::PrefType::Int: save[e.key] = e.intValue; break;
            case engine::PrefType::Float: save[e.key] = e.floatValue; break;
            case engine::PrefType::String: save[e.key] = e.stringValue; break;
        }
    }
    const std::string file = (dir / "prefs.json").string();
    int n = 0;
    for (auto _ : state) {
        ++n;
        save[ChangedKey(n)] = n;
        const std::string text = nlohmann::json(save).dump();
        const int fd = open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const bool ok = fd >= 0 && write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size()) &&
                        fsync(fd) == 0;
        if (fd >= 0) close(fd);
        if (!ok) state.SkipWithError("write failed");
    }
    state.counters["entries"] = static_cast<double>(save.size());
}
BENCHMARK(BM_NaiveJsonRewriteOneChange)->Unit(benchmark::kMicrosecond);

}  // namespace
