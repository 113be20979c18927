#pragma once
#include <string>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/SceneObject.h"

namespace engine {
struct Template;
}

namespace Client::Framework {

// The rows of a list on screen: each made from a template under the list's parent through the scene's
// pool, and given back to the pool together when the list is drawn again. A row comes last under its
// parent, at scale 1, under the name asked for (the template's own when none is given).
class RowList {
public:
    // The row made, or null when the pool could make none.
    engine::SceneObject* Add(const engine::Template& tmpl, engine::SceneObject* parent, const std::string& name = {});
    // The same, handing back the row's component T (null when the pool made none or the row has none).
    template <class T>
    T* Add(const engine::Template& tmpl, engine::SceneObject* parent, const std::string& name = {}) {
        auto* row = Add(tmpl, parent, name);
        return row ? row->GetComponent<T>() : nullptr;
    }
    // Every row back to the pool.
    void Clear();
    [[nodiscard]] size_t size() const { return rows_.size(); }
    [[nodiscard]] bool empty() const { return rows_.empty(); }

private:
    std::vector<engine::Handle<engine::SceneObject>> rows_;
};

}  // namespace Client::Framework
