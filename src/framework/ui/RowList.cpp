/*
 * Takes list rows from the shared object pool, remembers them by handle and returns them together
 * on Clear.
 */
#include "framework/ui/RowList.h"

#include "engine/resources/Resources.h"
#include "framework/core/ObjectPool.h"

namespace Client::Framework {

engine::SceneObject* RowList::Add(const engine::Template& tmpl, engine::SceneObject* parent, const std::string& name) {
    auto* row = ObjectPool::Instance()->CreateObject(tmpl);
    if (!row) return nullptr;
    row->SetParent(parent);
    row->SetAsLastSibling();
    row->rect().localScale = {1, 1, 1};
    if (!name.empty()) row->setName(name);
    rows_.push_back(row->handle());
    return row;
}

void RowList::Clear() {
    auto* pool = ObjectPool::Instance();
    // A row destroyed elsewhere has an empty handle and is skipped; the list is emptied either
    // way.
    for (auto& row : rows_)
        if (auto* o = row.get()) pool->DestroyPool(o);
    rows_.clear();
}

}  // namespace Client::Framework
