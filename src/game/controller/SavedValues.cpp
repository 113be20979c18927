/*
 * Filters a saved dictionary down to the members that fit an int. Each rejected member is logged
 * on its own, so the rest still reach the caller.
 */
#include "game/controller/SavedValues.h"

#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "framework/core/PlayerPrefsEx.h"

namespace Client::Game {

std::map<std::string, int> ReadIntDictionary(const std::string& key, const char* owner) {
    std::map<std::string, int> values;
    for (const auto& [name, value] : Framework::PlayerPrefsEx::GetDict<std::string, nlohmann::json>(key)) {
        if (value.is_number_integer()) {
            // An unsigned value above INT64_MAX would wrap in the cast: 18446744073709551615 would
            // become -1 and pass the range test. Capped at INT64_MAX it is still rejected.
            const auto wide = value.is_number_unsigned()
                                  ? static_cast<int64_t>(std::min<uint64_t>(value.get<uint64_t>(), INT64_MAX))
                                  : value.get<int64_t>();
            if (wide >= std::numeric_limits<int>::min() && wide <= std::numeric_limits<int>::max()) {
                values[name] = static_cast<int>(wide);
                continue;
            }
        }
        engine::Log::Warning(std::string("[") + owner + "] skipped the saved value " + value.dump() + " of \"" + name +
                             "\" in " + key);
    }
    return values;
}

}  // namespace Client::Game
