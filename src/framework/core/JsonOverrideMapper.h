#pragma once
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace Client::Framework {

// Typed JSON for saved objects and the map files. The JSON library already follows the conversions the
// game relies on: a float field is written as a double-precision number, a JSON real reads into a float
// field and a JSON integer into a 64-bit field. What this adds is that bad text never throws: the
// reader answers nothing and says why.
class JsonOverrideMapper {
public:
    template <class T>
    [[nodiscard]] static std::optional<T> ToObject(std::string_view json, std::string* error = nullptr) {
        try {
            return nlohmann::json::parse(json).get<T>();
        } catch (const nlohmann::json::exception& e) {
            if (error) *error = e.what();
            return std::nullopt;
        }
    }

    template <class T>
    [[nodiscard]] static std::string ToJson(const T& obj) {
        // Invalid UTF-8 in a text is replaced rather than thrown, so a save never fails halfway.
        return nlohmann::json(obj).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    }
};

}  // namespace Client::Framework
