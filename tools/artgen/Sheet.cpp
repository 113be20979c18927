/*
 * Arranges sprites on one surface and stores it as a PNG with a matching JSON list. PackAndDraw
 * works out all positions before it creates the surface, because the size depends on the layout,
 * and only then runs the draw callbacks. Its image and sprites are what WriteSheet takes; file
 * errors come back as text.
 */
#include "artgen/Sheet.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <fstream>
#include <numeric>
#include <system_error>

namespace artgen {
namespace fs = std::filesystem;

std::string SheetJson(const std::string& imageFileName, const std::vector<SpriteRect>& sprites) {
    nlohmann::ordered_json doc;
    doc["image"] = imageFileName;
    // Set even when there are no sprites, so the key then holds an empty list instead of being
    // absent.
    doc["sprites"] = nlohmann::ordered_json::array();
    for (const auto& s : sprites) {
        nlohmann::ordered_json row;
        row["name"] = s.name;
        row["x"] = s.x;
        row["y"] = s.y;
        row["w"] = s.w;
        row["h"] = s.h;
        row["border"] = {s.border[0], s.border[1], s.border[2], s.border[3]};
        doc["sprites"].push_back(row);
    }
    return doc.dump();
}

namespace {

std::string ReplaceFile(const fs::path& tmp, const fs::path& target) {
    std::error_code ec;
    fs::rename(tmp, target, ec);
    if (ec) return "cannot move " + tmp.string() + " to " + target.string() + ": " + ec.message();
    return {};
}

}  // namespace

std::string WriteSheet(const fs::path& outDir, const std::string& resourcePath, cairo_surface_t* image,
                       const std::vector<SpriteRect>& sprites) {
    const fs::path base = outDir / resourcePath;
    std::error_code ec;
    fs::create_directories(base.parent_path(), ec);
    if (ec) return "cannot create " + base.parent_path().string() + ": " + ec.message();

    const fs::path png = fs::path(base.string() + ".png");
    const fs::path json = fs::path(base.string() + ".json");
    const fs::path pngTmp = fs::path(png.string() + ".tmp");
    const fs::path jsonTmp = fs::path(json.string() + ".tmp");

    cairo_surface_flush(image);
    if (cairo_surface_write_to_png(image, pngTmp.c_str()) != CAIRO_STATUS_SUCCESS)
        return "cannot write " + pngTmp.string();
    {
        std::ofstream out(jsonTmp, std::ios::binary | std::ios::trunc);
        out << SheetJson(png.filename().string(), sprites) << '\n';
        if (!out) return "cannot write " + jsonTmp.string();
    }
    // Both temporaries are written by now, so a failed write above leaves the old pair in place.
    if (auto err = ReplaceFile(pngTmp, png); !err.empty()) return err;
    return ReplaceFile(jsonTmp, json);
}

PackedSheet PackAndDraw(const std::vector<PackItem>& items, int sheetWidth, int padding) {
    std::vector<size_t> order(items.size());
    std::iota(order.begin(), order.end(), size_t{0});
    // Equal heights fall back to the name, so with unique names the layout doesn't depend on the
    // order of the items.
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        if (items[a].h != items[b].h) return items[a].h > items[b].h;
        return items[a].name < items[b].name;
    });

    struct Place {
        int x = 0, y = 0;
    };
    std::vector<Place> places(items.size());
    int x = padding, y = padding, shelf = 0, usedWidth = 0;
    for (size_t i : order) {
        const PackItem& it = items[i];
        // Starts a new shelf when the item and its right padding don't fit. With sheetWidth 256
        // and padding 4, a second 128 wide item would need 136 + 128 + 4 = 268 and moves down. The
        // x > padding test lets an item wider than the sheet take a shelf of its own, and the
        // image grows to hold it.
        if (x + it.w + padding > sheetWidth && x > padding) {
            y += shelf + padding;
            x = padding;
            shelf = 0;
        }
        places[i] = {x, y};
        x += it.w + padding;
        shelf = std::max(shelf, it.h);
        usedWidth = std::max(usedWidth, x);
    }
    const int height = ((y + shelf + padding + 3) / 4) * 4;
    // Rounds up to a multiple of 4, so 266 becomes 268; the minimum of 4 keeps the width above
    // zero for an empty list.
    const int width = ((std::max(usedWidth, 4) + 3) / 4) * 4;

    PackedSheet sheet;
    sheet.image = NewSurface(width, height);
    auto cr = NewContext(sheet.image.get());
    for (size_t i = 0; i < items.size(); ++i) {
        const PackItem& it = items[i];
        cairo_save(cr.get());
        cairo_translate(cr.get(), places[i].x, places[i].y);
        cairo_rectangle(cr.get(), 0, 0, it.w, it.h);
        // A clip can only be narrowed, so the save and restore around each item are what give the
        // next one its own cell.
        cairo_clip(cr.get());
        cairo_new_path(cr.get());
        if (it.draw) it.draw(cr.get(), it.w, it.h);
        cairo_restore(cr.get());
        sheet.sprites.push_back({it.name, places[i].x, places[i].y, it.w, it.h, it.border});
        // Aliases add rows but no pixels, since they share the item's rectangle.
        for (const auto& alias : it.aliases)
            sheet.sprites.push_back({alias, places[i].x, places[i].y, it.w, it.h, it.border});
    }
    return sheet;
}

}  // namespace artgen
