#pragma once

// Custom events to the engine's analytics service: a name and a small dictionary of values.

#include <nlohmann/json.hpp>
#include <string>

namespace Client::Framework {

class AnalyticsEx {
public:
    // The value name of an event that carries a single value without its own name.
    static constexpr const char* defaultKey = "default";

    static void Event(const std::string& eventKey);
    static void Event(const std::string& eventKey, int value);
    static void Event(const std::string& eventKey, const std::string& value);
    static void Event(const std::string& eventKey, const char* value) { Event(eventKey, std::string(value)); }
    static void Event(const std::string& eventKey, const std::string& subKey, bool value);
    static void Event(const std::string& eventKey, const std::string& subKey, int value);
    static void Event(const std::string& eventKey, const std::string& subKey, const std::string& value);
    static void Event(const std::string& eventKey, const std::string& subKey, const char* value) {
        Event(eventKey, subKey, std::string(value));
    }
    static void Event(const std::string& eventKey, const std::string& subKey1, int value1, const std::string& subKey2,
                      int value2);
    static void Event(const std::string& eventKey, const nlohmann::json& dict);
};

}  // namespace Client::Framework
