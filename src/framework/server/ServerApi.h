#pragma once

// The maker's API: form POSTs under the API base address (the setting "server.baseURL"), sent through
// `Restful`, so each is watched for five seconds (real time) and answered once with finished / error / body.

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "framework/core/Restful.h"

namespace Client::Framework {

struct ServerConfig {
    enum class DeviceType { none = 0, ios = 1, android = 2 };
    static constexpr DeviceType DeviceKind = DeviceType::android;
    // Sent as the "device" field: the member's name.
    static constexpr const char* Device = "android";

    static constexpr const char* ForceUpdateAPI = "common/forceupdate.php";
    static constexpr const char* DeviceChangeGenerateAPI = "common/devicechangegenerate.php";
    static constexpr const char* GemSetAPI = "common/gemset.php";
    static constexpr const char* DeviceChangeExecuteAPI = "common/devicechangeexecute.php";
    static constexpr const char* GemBalanceAPI = "common/getgembalance.php";
    static constexpr const char* DeviceChangeDeleteAPI = "common/devciechangedelete.php";
    static constexpr const char* OperationCoinCheckAPI = "common/operationgemcheck.php";
    static constexpr const char* OperationCoinDeleteAPI = "common/operationgemdelete.php";

    // The API base address, ending in "/" (a setting; empty when the game runs without the API).
    [[nodiscard]] static std::string BaseURL();
};

struct ServerApi {
    static constexpr const char* OperationCoinCheckAPI = ServerConfig::OperationCoinCheckAPI;
    static constexpr const char* OperationCoinDeleteAPI = ServerConfig::OperationCoinDeleteAPI;
    static constexpr float TIME_OUT = Rest::TIME_OUT;

    using Response = RestRequest;
    using Fields = RestFields;

    [[nodiscard]] static std::string BaseURL() { return ServerConfig::BaseURL(); }
    // The base address followed directly by the path ("{0}{1}").
    [[nodiscard]] static std::string Url(const std::string& path);

    // Posts the fields in order; `onDone` runs once on the main thread, a frame after the request
    // ended or the time-out passed. Without a running game it answers at once with an error.
    static void Post(const std::string& path, const Fields& fields, std::function<void(const Response&)> onDone);

    static constexpr size_t MaxPieceBytes = 2048;

    // The second piece of the body split at every "=", when the body holds "value=" and the piece is
    // strict UTF-8 without control or direction characters (blanks aside), at most 2 KiB.
    [[nodiscard]] static std::optional<std::string> ReadValue(const std::string& body);
    // The same rule for the forced update's "url=" answer.
    [[nodiscard]] static std::optional<std::string> ReadUrl(const std::string& body);
    // The second piece of the body split at every "=" (empty when there is none).
    [[nodiscard]] static std::string SecondPiece(const std::string& body);
    // A key the server hands out on a line "NAME:KEY" of its own before the answer ("devicekey",
    // "redeemkey"); empty when the body has none or it is not plain hex digits.
    [[nodiscard]] static std::string ReadKey(const std::string& body, const std::string& name);
};

}  // namespace Client::Framework
