#pragma once
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/render/Texture.h"

namespace testsupport {

// A square PNG of one opaque colour, written as `name`.png in the folder; the test fails if it can't be.
inline std::filesystem::path WriteSolidPng(const std::filesystem::path& folder, const std::string& name, engine::Color c,
                                           int size) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, size, size, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(s, nullptr,
                 SDL_MapRGBA(s->format, engine::Color::ToByte(c.r), engine::Color::ToByte(c.g), engine::Color::ToByte(c.b), 255));
    auto file = folder / (name + ".png");
    EXPECT_EQ(IMG_SavePNG(s, file.c_str()), 0);
    SDL_FreeSurface(s);
    return file;
}

}  // namespace testsupport
