/*
 * Turns the arguments of each Event overload into one JSON object and hands it to send, which
 * passes it to the analytics service of the current engine. The service is looked up anew for
 * every event; when there is none, the event is dropped without a log line.
 */
#include "framework/analytics/AnalyticsEx.h"

#include "engine/Engine.h"
#include "engine/sdk/Analytics.h"
#include "engine/sdk/Sdk.h"

namespace Client::Framework {
namespace {
void send(const std::string& eventKey, const nlohmann::json& values) {
    if (auto* service = engine::sdk::ServiceOf<engine::sdk::Analytics>(engine::Engine::Current()))
        service->CustomEvent(eventKey, values);
}
}  // namespace

void AnalyticsEx::Event(const std::string& eventKey) { send(eventKey, nlohmann::json::object()); }
// An unnamed value goes under defaultKey, so a value of 3 is sent as {"default": 3}.
void AnalyticsEx::Event(const std::string& eventKey, int value) { send(eventKey, {{defaultKey, value}}); }
void AnalyticsEx::Event(const std::string& eventKey, const std::string& value) {
    send(eventKey, {{defaultKey, value}});
}
void AnalyticsEx::Event(const std::string& eventKey, const std::string& subKey, bool value) {
    send(eventKey, {{subKey, value}});
}
void AnalyticsEx::Event(const std::string& eventKey, const std::string& subKey, int value) {
    send(eventKey, {{subKey, value}});
}
void AnalyticsEx::Event(const std::string& eventKey, const std::string& subKey, const std::string& value) {
    send(eventKey, {{subKey, value}});
}
void AnalyticsEx::Event(const std::string& eventKey, const std::string& subKey1, int value1, const std::string& subKey2,
                        int value2) {
    send(eventKey, {{subKey1, value1}, {subKey2, value2}});
}
void AnalyticsEx::Event(const std::string& eventKey, const nlohmann::json& dict) {
    // Anything but an object, such as an array or null, is replaced by an empty object, so the
    // event still goes out, without values.
    send(eventKey, dict.is_object() ? dict : nlohmann::json::object());
}

}  // namespace Client::Framework
