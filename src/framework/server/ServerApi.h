#pragma once

// The maker's API as the wallets need it: a form POST under the API base address (the setting
// "server.baseURL"), watched for five seconds of game time, answered once with finished / error / body.

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace Client::Framework {

struct ServerApi {
    static constexpr const char* OperationCoinCheckAPI = "common/operationgemcheck.php";
    static constexpr const char* OperationCoinDeleteAPI = "common/operationgemdelete.php";
    static constexpr float TIME_OUT = 5.0f;

    struct Response {
        // False when the watch gave up at the time-out; error and text are then empty.
        bool finished = false;
        std::string error;
        std::string text;
    };
    using Fields = std::vector<std::pair<std::string, std::string>>;

    [[nodiscard]] static std::string BaseURL();
    // The base address followed directly by the path.
    [[nodiscard]] static std::string Url(const std::string& path);

    // Posts the fields in order; `onDone` runs once on the main thread, a frame after the request
    // ended or the time-out passed. Without a running game it answers at once with an error.
    static void Post(const std::string& path, const Fields& fields, std::function<void(const Response&)> onDone);

    // The second piece of the body split at every "=", when the body holds "value=".
    [[nodiscard]] static std::optional<std::string> ReadValue(const std::string& body);
};

}  // namespace Client::Framework
