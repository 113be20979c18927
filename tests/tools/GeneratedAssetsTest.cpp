// Checks on the files the build actually generated for the game: every sheet in the manifest is a
// readable PNG with an atlas that fits it, every idol in the master data has her picture, and the
// sounds are playable, loud enough, never clipped, and the music loops without a seam.
#include "artgen/Generator.h"
#include "artgen/MasterInput.h"
#include "soundgen/Ogg.h"
#include "soundgen/Wav.h"

#include <cairo.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

namespace fs = std::filesystem;

namespace {

// Inspects a finished output folder, fixed at compile time, and generates nothing itself, so the
// build has to fill that folder first. The fixture loads manifest.json ahead of each test, and the
// tests work in two directions from it: every listed sheet is opened and measured, while the
// cards, banners and sounds that the game needs are looked up in the list. Sounds are then decoded
// to samples and judged by length, peak and loop point.
const fs::path kGenerated = LUMIROSE_GENERATED_DIR;

nlohmann::json ReadJson(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    // With exceptions turned off, a missing or broken file gives a discarded value, which callers
    // must test for before indexing.
    return nlohmann::json::parse(s.str(), nullptr, false);
}

class GeneratedAssets : public ::testing::Test {
protected:
    void SetUp() override {
        manifest_ = ReadJson(kGenerated / "manifest.json");
        // A fatal failure in SetUp makes gtest skip the test body, so no test goes on with an
        // unusable manifest.
        ASSERT_FALSE(manifest_.is_discarded()) << "no manifest in " << kGenerated;
    }
    nlohmann::json manifest_;
};

}  // namespace

TEST_F(GeneratedAssets, EverySheetIsAPngWithAnAtlasThatFitsIt) {
    // Indexing a non-const object adds a null for an absent key, so a manifest without sheets
    // fails here instead of passing with nothing checked.
    ASSERT_TRUE(manifest_["sheets"].is_array());
    for (const auto& sheet : manifest_["sheets"]) {
        const std::string path = sheet["path"];
        cairo_surface_t* png = cairo_image_surface_create_from_png((kGenerated / (path + ".png")).c_str());
        ASSERT_EQ(cairo_surface_status(png), CAIRO_STATUS_SUCCESS) << path;
        const int w = cairo_image_surface_get_width(png), h = cairo_image_surface_get_height(png);
        cairo_surface_destroy(png);
        const auto atlas = ReadJson(kGenerated / (path + ".json"));
        ASSERT_TRUE(atlas.is_object()) << path;
        EXPECT_EQ(atlas["image"], fs::path(path).filename().string() + ".png");
        for (const auto& s : atlas["sprites"]) {
            const int x = s["x"], y = s["y"], sw = s["w"], sh = s["h"];
            // A sprite may end exactly on the sheet's edge but not one pixel past it.
            EXPECT_TRUE(x >= 0 && y >= 0 && sw > 0 && sh > 0 && x + sw <= w && y + sh <= h) << path << " " << s["name"];
            const auto& b = s["border"];
            ASSERT_EQ(b.size(), 4u);
            // Entries 0 and 2 share the width, 1 and 3 the height. A border of [4,3,2,1] therefore
            // needs a sprite at least 6 wide and 4 high, or the stretched middle would have a
            // negative size.
            EXPECT_LE(int(b[0]) + int(b[2]), sw) << s["name"];
            EXPECT_LE(int(b[1]) + int(b[3]), sh) << s["name"];
        }
    }
}

TEST_F(GeneratedAssets, EveryIdolCardOfTheMasterDataHasItsPortrait) {
    const artgen::ArtCatalog cat = artgen::LoadCatalog(LUMIROSE_MASTER_DIR);
    std::set<std::string> sheets;
    for (const auto& sheet : manifest_["sheets"]) sheets.insert(sheet["path"].get<std::string>());
    for (const auto& card : cat.idols) {
        const std::string path = artgen::IdolSheetPath(card.thumbnail);
        EXPECT_TRUE(sheets.count(path)) << path;
    }
    for (const auto& gacha : cat.gachas) {
        EXPECT_TRUE(sheets.count("Sprites/Banners/" + gacha.banner)) << gacha.banner;
        // The language copies hold the same sprite name: the game asks the English sheet for "banner_1".
        for (const std::string language : {"English", "Japanese"}) {
            const std::string path = "Sprites/Banners/" + gacha.banner + "." + language;
            EXPECT_TRUE(sheets.count(path)) << path;
            const auto atlas = ReadJson(kGenerated / (path + ".json"));
            // Must stop here on failure, as the next line indexes the first sprite.
            ASSERT_TRUE(atlas.is_object() && atlas["sprites"].size() == 1u) << path;
            EXPECT_EQ(atlas["sprites"][0]["name"], gacha.banner) << path;
        }
    }
}

TEST_F(GeneratedAssets, SoundsArePlayableAndNeverClip) {
    std::set<std::string> listed;
    for (const auto& s : manifest_["sounds"]) listed.insert(s.get<std::string>());
    // One decibel below full scale: 32767 * 0.8913 is about 29203.6, so a peak of 29203 passes and
    // 29204 doesn't.
    const double ceiling = 32767.0 * std::pow(10.0, -1.0 / 20.0);
    auto read = [](const std::string& rel, soundgen::PcmAudio& audio, std::string& error) {
        return rel.ends_with(".ogg") ? soundgen::ReadOgg(kGenerated / rel, audio, error)
                                     : soundgen::ReadWav(kGenerated / rel, audio, error);
    };
    // ASSERT leaves only this lambda, not the test, so the caller carries on after a failure and
    // has to check again whatever it relies on.
    auto check = [&](const std::string& rel, double minSeconds, double maxSeconds) {
        ASSERT_TRUE(listed.count(rel)) << rel;
        soundgen::PcmAudio audio;
        std::string error;
        ASSERT_TRUE(read(rel, audio, error)) << rel << ": " << error;
        EXPECT_TRUE(audio.sampleRate == 44100 || audio.sampleRate == 32000) << rel;
        ASSERT_GE(audio.channels, 1);
        // Samples of all channels are interleaved, so the count is divided by the channels first:
        // 88200 stereo samples at 44100 Hz last one second.
        const double seconds = double(audio.samples.size()) / audio.channels / audio.sampleRate;
        EXPECT_GE(seconds, minSeconds) << rel;
        EXPECT_LE(seconds, maxSeconds) << rel;
        int peak = 0;
        for (int16_t v : audio.samples) peak = std::max(peak, std::abs(int(v)));
        EXPECT_LE(peak, ceiling) << rel;
        EXPECT_GT(peak, 3000) << rel << " is nearly silent";
    };
    for (const auto& m : artgen::RequiredMusic()) {
        // Ogg Vorbis, which the game streams, whenever this build could encode it.
        const std::string rel = "Sounds/BGM/" + m + (soundgen::OggAvailable() ? ".ogg" : ".wav");
        check(rel, 30.0, 120.0);
        soundgen::PcmAudio audio;
        std::string error;
        ASSERT_TRUE(read(rel, audio, error));
        // The jump from the last frame to the first is no bigger than steps inside the music.
        const size_t ch = audio.channels, frames = audio.samples.size() / ch;
        for (size_t c = 0; c < ch; ++c) {
            // The largest step between neighbouring frames near both ends of the track, which sets
            // the yardstick for the seam. It reads about 4000 frames from each end, far fewer than
            // the 30 seconds asked for above.
            int typical = 0;
            for (size_t i = 1; i < 4000; ++i) {
                typical = std::max(typical, std::abs(audio.samples[i * ch + c] - audio.samples[(i - 1) * ch + c]));
                typical = std::max(typical, std::abs(audio.samples[(frames - i) * ch + c] - audio.samples[(frames - i - 1) * ch + c]));
            }
            // Looping plays the first frame straight after the last, so this is the step a
            // listener would hear as a click if it stood out.
            const int seam = std::abs(audio.samples[c] - audio.samples[(frames - 1) * ch + c]);
            EXPECT_LE(seam, typical) << rel << " channel " << c;
        }
    }
    // Effects are expected as WAV even where music is Ogg.
    for (const auto& s : artgen::RequiredEffects()) check("Sounds/SE/" + s + ".wav", 0.03, 6.0);
}
