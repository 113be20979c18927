/*
 * Keeps the built master tables in a name-sorted map that owns them and lives in the process
 * state. Pointers from Get stay valid until AllClear or a process reset destroys the tables.
 */
#include "framework/data/Heap.h"

#include "engine/core/Process.h"

namespace Client::Framework {

Heap& Heap::Instance() { return engine::Process().value_or<Heap>(); }

bool Heap::Set(const std::string& masterName, std::unique_ptr<MasterTable> table) {
    // A refused table is destroyed when the call ends, since the argument owned it.
    if (!table || HasKey(masterName)) return false;
    data.emplace(masterName, std::move(table));
    return true;
}

MasterTable* Heap::Get(const std::string& masterName) const {
    auto found = data.find(masterName);
    return found == data.end() ? nullptr : found->second.get();
}

bool Heap::HasKey(const std::string& masterName) const { return data.contains(masterName); }

void Heap::AllClear() { data.clear(); }

std::vector<std::string> Heap::Keys() const {
    std::vector<std::string> keys;
    keys.reserve(data.size());
    for (const auto& [name, table] : data) keys.push_back(name);
    return keys;
}

}  // namespace Client::Framework
