// The master table loader with its checks: the first byte picks a table kind, the rest is the file.
// A text either builds the table and passes the checks, or is refused by both with a reason.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "framework/data/MasterManager.h"

using Client::Framework::MasterManager;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    static const auto names = MasterManager::Catalog().Names();
    const std::string& name = names[data[0] % names.size()];
    const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
    auto built = MasterManager::Catalog().Build(name, text);
    const std::string why = MasterManager::Catalog().Check(name, text);
    if (static_cast<bool>(built) != why.empty()) std::abort();
    if (!built && built.error.empty()) std::abort();
    // An unknown name gets the checks that need no columns and never crashes either.
    (void)MasterManager::Catalog().Check("NoSuchMaster", text);
    return 0;
}
