// lumirose_shotcompare [--max-share PERCENT] [--max-solid CELLS] [--tolerance T] WINDOW_DIR HEADLESS_DIR
// Compares every PNG of the first folder with the PNG of the same name in the second; prints a line for
// each and fails when a picture is missing, departs beyond the share of cells allowed, or departs over
// an area (a card drawn blank is about 130 solid cells; a one-pixel shift of edges makes none). A picture that
// departs is written again beside the window's as NAME.differs.png, its differing cells tinted red.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "shotcompare/ShotCompare.h"

namespace fs = std::filesystem;

int main(int argc, char** argv) {
    double maxShare = 2.0;  // percent of the cells
    int maxSolid = 16;
    shotcompare::Options options;
    std::vector<std::string> dirs;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--max-share" && i + 1 < argc) maxShare = std::atof(argv[++i]);
        else if (a == "--tolerance" && i + 1 < argc) options.tolerance = std::atoi(argv[++i]);
        else if (a == "--max-solid" && i + 1 < argc) maxSolid = std::atoi(argv[++i]);
        else dirs.push_back(a);
    }
    if (dirs.size() != 2 || !fs::is_directory(dirs[0]) || !fs::is_directory(dirs[1])) {
        std::cerr << "usage: lumirose_shotcompare [--max-share PERCENT] [--tolerance T] WINDOW_DIR HEADLESS_DIR\n";
        return 2;
    }
    int compared = 0, failed = 0;
    std::vector<fs::path> shots;
    for (auto& e : fs::directory_iterator(dirs[0]))
        if (e.path().extension() == ".png" && e.path().stem().extension() != ".differs") shots.push_back(e.path());
    std::sort(shots.begin(), shots.end());
    for (auto& shot : shots) {
        const std::string name = shot.stem().string();
        shotcompare::Picture window, headless;
        std::string error;
        if (!shotcompare::ReadPng(shot.string(), window, error) ||
            !shotcompare::ReadPng((fs::path(dirs[1]) / shot.filename()).string(), headless, error)) {
            std::printf("FAIL %s: %s\n", name.c_str(), error.c_str());
            ++failed;
            continue;
        }
        auto r = shotcompare::Compare(window, headless, options);
        const double percent = 100.0 * r.share();
        const bool ok = percent <= maxShare && r.solid <= maxSolid;
        std::printf("%s %s: %.2f %% of the picture differs between the window and the headless run (%d cells inside areas)\n",
                    ok ? "ok  " : "FAIL", name.c_str(), percent, r.solid);
        // Where it departs, beside the window's picture.
        if (!ok) shotcompare::WriteMarked((fs::path(dirs[0]) / (name + ".differs.png")).string(), window, r, options);
        ++compared;
        failed += !ok;
    }
    if (shots.empty()) {
        std::printf("FAIL: no screenshots in %s\n", dirs[0].c_str());
        return 1;
    }
    std::printf("%d screens compared, %d departed\n", compared, failed);
    return failed ? 1 : 0;
}
