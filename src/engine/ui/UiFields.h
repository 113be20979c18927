#pragma once
// How the widgets of this folder read their own kinds of fields from data (for their source files).
#include <memory>

#include "engine/core/Registry.h"
#include "engine/render/Texture.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/ValueEvent.h"

namespace engine {

// A sprite reference in data: "Sheet/Path#spriteName" (or the sheet path alone).
template <>
struct FieldCodec<std::shared_ptr<Sprite>> {
    static bool Read(const nlohmann::json& j, std::shared_ptr<Sprite>& out, LoadContext& ctx);
};

template <>
struct FieldCodec<Padding> {
    static bool Read(const nlohmann::json& j, Padding& out, LoadContext& ctx);
};

template <class T>
struct FieldCodec<ValueEvent<T>> {
    // Read in place: the call targets resolve into these elements once the tree is built.
    static bool Read(const nlohmann::json& j, ValueEvent<T>& out, LoadContext& ctx) {
        return FieldCodec<EventList>::Read(j, out.calls, ctx);
    }
};

}  // namespace engine
