#pragma once

// Every HTTP request of the game goes through here: `Restful` hands it to a pooled `Rest` worker, which
// sends it, watches it for five seconds of real time (a network time-out, whatever the frame rate) and
// calls the caller back once with what it saw.

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Routine.h"
#include "framework/core/Singleton.h"
#include "framework/core/SystemBehaviour.h"

namespace engine {
class HttpRequest;
}

namespace Client::Framework {

// A request as its callback sees it. An unfinished one (the watch gave up at the time-out) has an empty
// error and an empty text; a status of 400 or more is a transport error (the body is still kept).
struct RestRequest {
    std::string url;
    bool finished = false;
    std::string error;
    std::string text;
    long status = 0;  // 0 when no answer came
};

using RestFields = std::vector<std::pair<std::string, std::string>>;
using RestCallback = std::function<void(const RestRequest&)>;

class Rest : public SystemBehaviour {
public:
    static constexpr float TIME_OUT = 5.0f;

    void Get(const std::string& url, RestCallback callback, std::shared_ptr<RestRequest> request);
    void Post(const std::string& url, const RestFields& post, RestCallback callback,
              std::shared_ptr<RestRequest> request);
    // Any method with headers and a body (the ranking store's JSON calls).
    void Send(const std::string& method, const std::string& url, const RestFields& headers, const std::string& body,
              RestCallback callback, std::shared_ptr<RestRequest> request);

    // The game is quitting: no frame will come again, so the request this worker watches calls back as
    // soon as it ends (the HTTP client ends every open transfer while the game's objects still exist).
    void OnApplicationQuit() override;

    // The request a worker watches, until its one callback has run.
    struct Pending {
        std::shared_ptr<engine::HttpRequest> http;
        std::shared_ptr<RestRequest> request;
        RestCallback callback;
    };

private:
    void Start(std::shared_ptr<engine::HttpRequest> http, RestCallback callback, std::shared_ptr<RestRequest> request);
    engine::Routine WaitForRequest(std::shared_ptr<Pending> pending);
    engine::Routine ResponceCheckForTimeOutWWW(std::shared_ptr<engine::HttpRequest> http, float timeout);
    // Copies what the transfer saw into the request (when it ended) and runs the callback, once.
    static void Deliver(Pending& pending);

    std::shared_ptr<Pending> pending_;
};

class Restful : public GameSingleton<Restful> {
public:
    // Each returns the request; its fields are filled when the callback runs.
    std::shared_ptr<RestRequest> GET(const std::string& url, RestCallback callback);
    std::shared_ptr<RestRequest> POST(const std::string& url, const RestFields& post, RestCallback callback);
    std::shared_ptr<RestRequest> Send(const std::string& method, const std::string& url, const RestFields& headers,
                                      const std::string& body, RestCallback callback);

    // The first inactive worker, made active; a new one ("Rest" + count) under this object otherwise.
    Rest* GetFreeObject();

    std::vector<engine::Handle<Rest>> restObjectList;
};

}  // namespace Client::Framework
