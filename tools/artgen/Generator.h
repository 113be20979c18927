// Runs the whole art build: reads the master data, draws every sheet on a pool of threads, writes the
// contact sheet and the manifest, and checks that every picture the master data names exists.
#pragma once

#include "artgen/MasterInput.h"
#include "artgen/Sheet.h"

#include <filesystem>
#include <string>
#include <vector>

namespace artgen {

struct GenerateOptions {
    std::filesystem::path resources;  // the committed resources folder (reads Texts/Master)
    std::filesystem::path out;        // the generated resources folder
    std::filesystem::path soundList;  // JSON list of sound files the sound generator wrote (optional)
    int threads = 0;                  // 0: one per core
    bool contactSheet = true;
    // Where the desktop's menu icons go (<dir>/<N>x<N>/apps/lumirose.png); empty: none are drawn.
    std::filesystem::path iconsDir;
};

struct GenerateReport {
    std::vector<SheetRecord> sheets;
    std::vector<std::string> sounds;
    std::vector<std::string> notes;
    std::vector<std::string> missing;  // names the game asks for that were not produced
    std::vector<std::string> errors;   // files that could not be written
    [[nodiscard]] bool Ok() const { return missing.empty() && errors.empty(); }
};

// The sound names the game plays; the build fails when one of them was not generated.
[[nodiscard]] const std::vector<std::string>& RequiredMusic();
[[nodiscard]] const std::vector<std::string>& RequiredEffects();

[[nodiscard]] GenerateReport Generate(const GenerateOptions& options);

// The sizes of the desktop icons, in pixels, and where one of them lives below the icons folder.
[[nodiscard]] const std::vector<int>& DesktopIconSizes();
[[nodiscard]] std::filesystem::path DesktopIconPath(int size);
// Draws the game's icon at every desktop size into iconsDir; returns the files it could not write.
[[nodiscard]] std::vector<std::string> WriteDesktopIcons(const std::filesystem::path& iconsDir);

// Resource path of an idol card's sheet.
[[nodiscard]] std::string IdolSheetPath(const std::string& thumbnail);

}  // namespace artgen
