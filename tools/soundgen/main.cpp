// lumirose_soundgen: synthesises the game's music and sound effects into the generated resources.
//   lumirose_soundgen --out DIR --list FILE.json [--threads N]
#include "soundgen/Effects.h"
#include "soundgen/Music.h"
#include "soundgen/Ogg.h"
#include "soundgen/Synth.h"
#include "soundgen/Wav.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

struct Job {
    std::string relative;  // e.g. "Sounds/BGM/tw009.ogg"
    std::function<std::vector<float>()> render;
    std::string error;
    bool ogg = false;
};

}  // namespace

int main(int argc, char** argv) {
    std::string out, list;
    int threads = 0;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--out" && i + 1 < argc) out = argv[++i];
        else if (arg == "--list" && i + 1 < argc) list = argv[++i];
        else if (arg == "--threads" && i + 1 < argc) threads = std::atoi(argv[++i]);
        else {
            std::fprintf(stderr, "usage: lumirose_soundgen --out DIR --list FILE.json [--threads N]\n");
            return 2;
        }
    }
    if (out.empty()) {
        std::fprintf(stderr, "usage: lumirose_soundgen --out DIR --list FILE.json [--threads N]\n");
        return 2;
    }
    const auto start = std::chrono::steady_clock::now();

    std::vector<Job> jobs;
    // The music is Ogg Vorbis, which the game streams; effects stay WAV, decoded whole so they start at
    // once. A build without libvorbis writes the music as WAV too.
    const bool ogg = soundgen::OggAvailable();
    for (const auto* song : {&soundgen::TitleTheme(), &soundgen::GameTheme()})
        jobs.push_back({"Sounds/BGM/" + song->name + (ogg ? ".ogg" : ".wav"), [song] { return soundgen::RenderSong(*song); }, {}, ogg});
    for (const auto& effect : soundgen::AllEffects())
        jobs.push_back({"Sounds/SE/" + effect.name + ".wav", effect.render, {}});

    std::atomic<size_t> next{0};
    auto worker = [&] {
        for (size_t i = next++; i < jobs.size(); i = next++) {
            const auto samples = jobs[i].render();
            const auto file = std::filesystem::path(out) / jobs[i].relative;
            // A file of the other kind left by an earlier build would be found first by the game.
            std::error_code ec;
            std::filesystem::remove(std::filesystem::path(file).replace_extension(jobs[i].ogg ? ".wav" : ".ogg"), ec);
            jobs[i].error = jobs[i].ogg ? soundgen::WriteOgg(file, samples, 2, soundgen::kRate)
                                        : soundgen::WriteWav(file, soundgen::ToPcm(samples, 2, soundgen::kRate));
        }
    };
    const int n = threads > 0 ? threads : std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
    std::vector<std::thread> pool;
    for (int t = 1; t < n; ++t) pool.emplace_back(worker);
    worker();
    for (auto& t : pool) t.join();

    int failures = 0;
    nlohmann::json written = nlohmann::json::array();
    for (const auto& job : jobs) {
        if (job.error.empty()) {
            written.push_back(job.relative);
        } else {
            std::fprintf(stderr, "lumirose_soundgen: error: %s\n", job.error.c_str());
            ++failures;
        }
    }
    if (!list.empty()) {
        std::ofstream f(list, std::ios::binary | std::ios::trunc);
        f << written.dump(2) << '\n';
        if (!f) {
            std::fprintf(stderr, "lumirose_soundgen: error: cannot write %s\n", list.c_str());
            ++failures;
        }
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("lumirose_soundgen: %zu sounds in %.2f s\n", written.size(), seconds);
    return failures == 0 ? 0 : 1;
}
