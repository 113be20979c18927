/*
 * Declares the graphic that shows a sprite whole, sliced or partly filled, with the name tables
 * for its two enums. The fields are plain settings that Draw reads afresh on each call, so a
 * change shows at the next draw without further calls.
 */
#pragma once
#include <memory>
#include <string>

#include "engine/core/EnumNames.h"
#include "engine/core/Events.h"
#include "engine/render/Texture.h"
#include "engine/ui/Graphic.h"

namespace engine {

class Image : public Graphic {
public:
    enum class Type { Simple = 0, Sliced = 1, Tiled = 2, Filled = 3 };
    // The values have a gap, so they are not positions in the name table below: Radial360 is 4 but
    // stands third there.
    enum class FillMethod { Horizontal = 0, Vertical = 1, Radial360 = 4 };

    std::shared_ptr<Sprite> sprite;
    Type type = Type::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;
    int fillOrigin = 0;  // 0: left/bottom, 1: right/top
    // Used only by the Filled type; Draw clamps it to 0..1, and at 0 nothing is drawn.
    float fillAmount = 1.0f;
    bool preserveAspect = false;
    float pixelsPerUnit = 1.0f;  // sliced borders are scaled by 1/pixelsPerUnit

    void Draw(DrawContext& ctx, const Placement& placement) override;
    void SetNativeSize();
};

template <>
struct EnumNames<Image::Type> {
    static constexpr EnumName<Image::Type> table[] = {{Image::Type::Simple, "Simple"},
                                                      {Image::Type::Sliced, "Sliced"},
                                                      {Image::Type::Tiled, "Tiled"},
                                                      {Image::Type::Filled, "Filled"}};
};
template <>
struct EnumNames<Image::FillMethod> {
    static constexpr EnumName<Image::FillMethod> table[] = {{Image::FillMethod::Horizontal, "Horizontal"},
                                                            {Image::FillMethod::Vertical, "Vertical"},
                                                            {Image::FillMethod::Radial360, "Radial360"}};
};

}  // namespace engine
