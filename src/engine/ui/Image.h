#pragma once
#include <memory>
#include <string>

#include "engine/core/Registry.h"
#include "engine/render/Texture.h"
#include "engine/ui/Graphic.h"

namespace engine {

// A sprite reference in data: "Sheet/Path#spriteName" (or the sheet path alone).
template <> struct FieldCodec<std::shared_ptr<Sprite>> {
    static bool Read(const nlohmann::json& j, std::shared_ptr<Sprite>& out, LoadContext& ctx);
};

class Image : public Graphic {
public:
    enum class Type { Simple = 0, Sliced = 1, Tiled = 2, Filled = 3 };
    enum class FillMethod { Horizontal = 0, Vertical = 1, Radial360 = 4 };

    std::shared_ptr<Sprite> sprite;
    Type type = Type::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;
    int fillOrigin = 0;  // 0: left/bottom, 1: right/top
    float fillAmount = 1.0f;
    bool preserveAspect = false;
    float pixelsPerUnit = 1.0f;  // sliced borders are scaled by 1/pixelsPerUnit

    void Draw(DrawContext& ctx, const Placement& placement) override;
    void SetNativeSize();
    [[nodiscard]] static bool ParseType(const std::string& name, Type& out);
};

}  // namespace engine
