#pragma once
#include <optional>
#include <string_view>

#include "engine/core/EnumNames.h"

namespace engine {

// Shapes of motion over a tween's time. Each maps 0..1 to 0..1 with both ends exact; the Back and
// Elastic shapes overshoot in between.
enum class Ease {
    Linear,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    OutBack,
    InBack,
    OutBounce,
    InSine,
    OutSine,
    InOutSine,
    OutElastic,
};

// Value of the ease at t; t is clamped to 0..1.
[[nodiscard]] float EaseValue(Ease ease, float t);

template <>
struct EnumNames<Ease> {
    static constexpr EnumName<Ease> table[] = {
        {Ease::Linear, "Linear"},         {Ease::InQuad, "InQuad"},         {Ease::OutQuad, "OutQuad"},
        {Ease::InOutQuad, "InOutQuad"},   {Ease::InCubic, "InCubic"},       {Ease::OutCubic, "OutCubic"},
        {Ease::InOutCubic, "InOutCubic"}, {Ease::OutBack, "OutBack"},       {Ease::InBack, "InBack"},
        {Ease::OutBounce, "OutBounce"},   {Ease::InSine, "InSine"},         {Ease::OutSine, "OutSine"},
        {Ease::InOutSine, "InOutSine"},   {Ease::OutElastic, "OutElastic"},
    };
};

// "OutBack" -> Ease::OutBack (the enumerator's name, as written in data files).
[[nodiscard]] std::optional<Ease> ParseEase(std::string_view name);
[[nodiscard]] std::string_view EaseName(Ease ease);

}  // namespace engine
