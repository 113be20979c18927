/*
 * Answers lookups of component types by name or C++ type, and of their fields and operations along
 * the chain of bases.
 */
#include "engine/core/TypeRegistry.h"

namespace engine {

// The base is resolved at each call, so it may register after the derived type. An unregistered
// base gives null and ends the chain.
const TypeInfo* TypeInfo::base() const {
    if (baseType == typeid(void)) return nullptr;
    return TypeRegistry::Get().FindByType(baseType);
}
const FieldInfo* TypeInfo::FindField(const std::string& n) const {
    // Starts at the most derived type, so its entry hides a base's of the same name.
    for (const TypeInfo* t = this; t; t = t->base())
        for (auto& f : t->fields)
            if (f.name == n) return &f;
    return nullptr;
}
const OperationInfo* TypeInfo::FindOperation(const std::string& n) const {
    for (const TypeInfo* t = this; t; t = t->base())
        for (auto& o : t->operations)
            if (o.name == n) return &o;
    return nullptr;
}

// Created on first use, whichever file's static registration runs first.
TypeRegistry& TypeRegistry::Get() {
    static TypeRegistry r;
    return r;
}
const TypeInfo* TypeRegistry::Find(const std::string& name) const {
    auto it = byName_.find(name);
    return it == byName_.end() ? nullptr : it->second.get();
}
const TypeInfo* TypeRegistry::FindByType(std::type_index t) const {
    auto it = byType_.find(t);
    return it == byType_.end() ? nullptr : it->second;
}
std::vector<std::string> TypeRegistry::Names() const {
    std::vector<std::string> out;
    for (auto& [n, _] : byName_) out.push_back(n);
    return out;
}

}  // namespace engine
