#pragma once

// Reading the saved text-keyed integer dictionaries (gacha totals, card levels, the group) one member at
// a time, so one damaged value costs only itself and not the whole dictionary.

#include <map>
#include <string>

namespace Client::Game {

// The members whose value is an integer in the 32-bit range; the others are logged (with `owner`) and
// left out. An absent or unreadable entry gives an empty dictionary.
[[nodiscard]] std::map<std::string, int> ReadIntDictionary(const std::string& key, const char* owner);

}  // namespace Client::Game
