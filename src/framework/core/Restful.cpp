#include "framework/core/Restful.h"

#include <algorithm>
#include <chrono>

#include "engine/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/core/Time.h"
#include "engine/net/HttpClient.h"

namespace Client::Framework {
namespace {

// Without a running game there is nothing to send with: the caller hears so at once.
bool NoClient(const std::string& url, const RestCallback& callback, RestRequest& request) {
    if (engine::Engine::CurrentHttp()) return false;
    engine::Log::Warning("[Restful] no HTTP client is running; " + url + " was not sent");
    request.finished = true;
    request.error = "no HTTP client";
    if (callback) callback(request);
    return true;
}

}  // namespace

// ---- Rest ----

void Rest::Get(const std::string& url, RestCallback callback, std::shared_ptr<RestRequest> request) {
    Start(engine::Engine::CurrentHttp()->Get(url), std::move(callback), std::move(request));
}

void Rest::Post(const std::string& url, const RestFields& post, RestCallback callback,
                std::shared_ptr<RestRequest> request) {
    Start(engine::Engine::CurrentHttp()->PostForm(url, post), std::move(callback), std::move(request));
}

void Rest::Send(const std::string& method, const std::string& url, const RestFields& headers, const std::string& body,
                RestCallback callback, std::shared_ptr<RestRequest> request) {
    Start(engine::Engine::CurrentHttp()->Send(method, url, headers, body), std::move(callback), std::move(request));
}

void Rest::Start(std::shared_ptr<engine::HttpRequest> http, RestCallback callback,
                 std::shared_ptr<RestRequest> request) {
    pending_ = std::make_shared<Pending>(Pending{std::move(http), std::move(request), std::move(callback)});
    StartRoutine(WaitForRequest(pending_));
}

engine::Routine Rest::ResponceCheckForTimeOutWWW(std::shared_ptr<engine::HttpRequest> http, float timeout) {
    // Counted on the steady clock: game time runs as fast as frames are stepped (a headless run steps
    // them back to back), and a server's silence is measured in seconds of the world outside.
    const auto start = std::chrono::steady_clock::now();
    const auto limit = std::chrono::duration<double>(timeout);
    while (true) {
        if (http->isDone()) break;
        if (std::chrono::steady_clock::now() - start >= limit) {
            engine::Log::Warning("TimeOut");
            break;
        }
        // A headless frame takes no time: without this a scripted start-up would play seconds of
        // game time, and end its run, before the server's answer had a chance to arrive (the run's
        // end then closed the request). Here a frame lasts until the transfer moves, half a frame at
        // most, so a server that answers in milliseconds answers within a few frames.
        if (engine::Time::isVirtual())
            if (auto* transport = engine::Engine::CurrentHttp())
                transport->WaitForActivity(std::max(1, static_cast<int>(engine::Time::fixedStep() * 500.0f)));
        co_await engine::NextFrame{};
    }
    co_await engine::NextFrame{};
}

void Rest::Deliver(Pending& pending) {
    auto done = std::move(pending.callback);
    pending.callback = nullptr;
    if (!done) return;
    auto& http = *pending.http;
    auto& request = *pending.request;
    if (http.isDone()) {
        request.finished = true;
        request.error = http.error();
        request.text = http.text();
        request.status = http.status();
    }
    // A late answer has nowhere to go; the transfer itself is left to end on its own.
    http.onDone = nullptr;
    done(request);
}

engine::Routine Rest::WaitForRequest(std::shared_ptr<Pending> pending) {
    co_await ResponceCheckForTimeOutWWW(pending->http, TIME_OUT);
    auto* object = cachedSceneObject();
    engine::Log::Info("Rest WaitForRequest : " + (object ? object->name() : std::string("Rest")));
    if (pending_ == pending) pending_.reset();
    Deliver(*pending);
    if (object && !pending_) object->SetActive(false);
}

void Rest::OnApplicationQuit() {
    auto pending = std::move(pending_);
    pending_.reset();
    if (!pending || !pending->callback) return;
    if (pending->http->isDone()) {
        Deliver(*pending);
        return;
    }
    pending->http->onDone = [pending](engine::HttpRequest&) { Deliver(*pending); };
}

// ---- Restful ----

Rest* Restful::GetFreeObject() {
    for (auto& handle : restObjectList) {
        auto* rest = handle.get();
        if (!rest) continue;
        auto* object = rest->cachedSceneObject();
        if (object && !object->activeSelf()) {
            object->SetActive(true);
            return rest;
        }
    }
    auto object = engine::SceneObject::New("Rest" + std::to_string(restObjectList.size()));
    if (auto* parent = cachedSceneObject()) object->SetParent(parent);
    auto* rest = object->AddComponent<Rest>();
    restObjectList.push_back(rest->handleAs<Rest>());
    return rest;
}

std::shared_ptr<RestRequest> Restful::GET(const std::string& url, RestCallback callback) {
    auto request = std::make_shared<RestRequest>();
    request->url = url;
    if (NoClient(url, callback, *request)) return request;
    GetFreeObject()->Get(url, std::move(callback), request);
    return request;
}

std::shared_ptr<RestRequest> Restful::POST(const std::string& url, const RestFields& post, RestCallback callback) {
    engine::Log::Info("Post Create:" + url);
    auto request = std::make_shared<RestRequest>();
    request->url = url;
    if (NoClient(url, callback, *request)) return request;
    GetFreeObject()->Post(url, post, std::move(callback), request);
    return request;
}

std::shared_ptr<RestRequest> Restful::Send(const std::string& method, const std::string& url, const RestFields& headers,
                                           const std::string& body, RestCallback callback) {
    auto request = std::make_shared<RestRequest>();
    request->url = url;
    if (NoClient(url, callback, *request)) return request;
    GetFreeObject()->Send(method, url, headers, body, std::move(callback), request);
    return request;
}

LUMIROSE_COMPONENT(Rest, "Rest") { t.base<SystemBehaviour>(); }
LUMIROSE_COMPONENT(Restful, "Restful") { t.base<SystemBehaviour>(); }

}  // namespace Client::Framework
