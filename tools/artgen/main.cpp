// lumirose_artgen: draws the game's pictures into the generated resources folder at build time.
//   lumirose_artgen --resources DIR --out DIR [--sounds LIST.json] [--icons DIR] [--threads N] [--no-contact-sheet]
#include "artgen/Generator.h"

#include <fontconfig/fontconfig.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

// Turns the command line into options, runs the generator once and reports what came back. Unknown
// or incomplete arguments end the run with status 2 before fonts are set up or anything is drawn.
// Notes and the closing totals go to standard output, errors and missing names to standard error.
void Usage() {
    std::fprintf(stderr,
                 "usage: lumirose_artgen --resources DIR --out DIR [--sounds LIST.json] [--icons DIR] [--threads N] "
                 "[--no-contact-sheet]\n");
}

}  // namespace

int main(int argc, char** argv) {
    artgen::GenerateOptions options;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Takes the next argument and moves i past it. The && in the chain calls it just for the
        // option that matched. With "--out" as the last argument it returns null, so no branch is
        // taken and the usage exit follows.
        auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
        const char* v = nullptr;
        if (arg == "--resources" && (v = value())) options.resources = v;
        else if (arg == "--out" && (v = value())) options.out = v;
        else if (arg == "--sounds" && (v = value())) options.soundList = v;
        else if (arg == "--icons" && (v = value())) options.iconsDir = v;
        else if (arg == "--threads" && (v = value())) options.threads = std::atoi(v);
        else if (arg == "--no-contact-sheet") options.contactSheet = false;
        else {
            Usage();
            return 2;
        }
    }
    if (options.resources.empty() || options.out.empty()) {
        Usage();
        return 2;
    }
    // Font set-up once, before the drawing threads start.
    FcInit();
    // Steady, so a clock adjustment during the run cannot distort the time; font set-up is not
    // counted.
    const auto start = std::chrono::steady_clock::now();
    const artgen::GenerateReport report = artgen::Generate(options);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

    for (const auto& note : report.notes) std::printf("lumirose_artgen: %s\n", note.c_str());
    for (const auto& err : report.errors) std::fprintf(stderr, "lumirose_artgen: error: %s\n", err.c_str());
    for (const auto& name : report.missing) std::fprintf(stderr, "lumirose_artgen: missing: %s\n", name.c_str());
    size_t sprites = 0;
    for (const auto& s : report.sheets) sprites += s.sprites.size();
    std::printf("lumirose_artgen: %zu sheets, %zu sprites, %zu sounds listed in %.2f s\n", report.sheets.size(), sprites,
                report.sounds.size(), seconds);
    // Ok() alone picks between 0 and 1; status 2 is kept for bad arguments.
    return report.Ok() ? 0 : 1;
}
