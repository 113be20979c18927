#include "engine/core/Process.h"

#include <algorithm>

namespace engine {

namespace detail {
std::size_t NextStateSlot() {
    static std::atomic<std::size_t> next{0};
    return next++;
}
}  // namespace detail

void ProcessState::destroy(Entry& entry) {
    Entry gone = entry;
    entry = {};
    if (gone.value && gone.drop) gone.drop(gone.value);
}

void ProcessState::clear() {
    // Taken out first: a value's destructor may reach the registry (and find its own kind gone).
    std::vector<Entry> held;
    for (auto& e : entries_)
        if (e.value) {
            held.push_back(e);
            e = {};
        }
    std::sort(held.begin(), held.end(), [](const Entry& a, const Entry& b) { return a.made > b.made; });
    for (auto& e : held) destroy(e);
}

std::size_t ProcessState::size() const {
    return static_cast<std::size_t>(
        std::count_if(entries_.begin(), entries_.end(), [](const Entry& e) { return e.value; }));
}

namespace {
ProcessState& BuiltIn() {
    // Never destroyed: the process's managers keep running through exit as they always have.
    static ProcessState* const process = new ProcessState();
    return *process;
}
ProcessState* g_process = nullptr;
}  // namespace

ProcessState& Process() { return g_process ? *g_process : BuiltIn(); }

ProcessState* SetProcess(ProcessState* state) {
    ProcessState* previous = &Process();
    g_process = state;
    return previous;
}

void ResetProcess() { Process().clear(); }

}  // namespace engine
