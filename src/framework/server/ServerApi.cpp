#include "framework/server/ServerApi.h"

#include <memory>

#include "engine/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Routine.h"
#include "engine/core/Settings.h"
#include "engine/core/Time.h"
#include "framework/core/DeferredCall.h"

namespace Client::Framework {
namespace {

engine::Routine WaitForRequest(std::shared_ptr<engine::HttpRequest> request, std::function<void(const ServerApi::Response&)> onDone)
{
    const double start = engine::Time::time();
    while (!request->isDone()) {
        if (engine::Time::time() - start >= ServerApi::TIME_OUT) {
            engine::Log::Warning("TimeOut");
            break;
        }
        co_await engine::NextFrame{};
    }
    co_await engine::NextFrame{};
    ServerApi::Response response;
    if (request->isDone()) {
        response.finished = true;
        response.error = request->error();
        response.text = request->text();
    }
    // A late answer has nowhere to go.
    request->onDone = nullptr;
    onDone(response);
}

}  // namespace

std::string ServerApi::BaseURL() { return engine::Settings::GetString("server.baseURL"); }

std::string ServerApi::Url(const std::string& path) { return BaseURL() + path; }

void ServerApi::Post(const std::string& path, const Fields& fields, std::function<void(const Response&)> onDone)
{
    const std::string url = Url(path);
    engine::Log::Info("Post Create:" + url);
    auto* http = engine::Engine::CurrentHttp();
    if (!http) {
        engine::Log::Warning("[ServerApi] no HTTP client is running; " + url + " was not sent");
        onDone(Response{true, "no HTTP client", ""});
        return;
    }
    auto request = http->PostForm(url, fields);
    DeferredCall::Host()->StartRoutine(WaitForRequest(std::move(request), std::move(onDone)));
}

std::optional<std::string> ServerApi::ReadValue(const std::string& body)
{
    if (body.find("value=") == std::string::npos) return std::nullopt;
    const auto first = body.find('=');
    const auto second = body.find('=', first + 1);
    return body.substr(first + 1, second == std::string::npos ? std::string::npos : second - first - 1);
}

}  // namespace Client::Framework
