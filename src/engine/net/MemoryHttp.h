#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/net/HttpClient.h"

namespace engine {

// An HTTP transport in memory, the twin of HttpClient for unit tests of the game's clients. Routes
// answer by method and path (the query string is not part of the path); a request ends on the next
// Poll, as a real one would, with its route's answer, and a path with no route answers 404. Errors read
// as the real client's: a status of 400 or more is "HTTP <status>", a transport failure is the route's
// error text. Every request sent is kept for the test to look at. Integration tests still use real
// servers on loopback.
class MemoryHttp : public HttpTransport {
public:
    struct Sent {
        std::string method, url, path, query, body;
        Headers headers;
        // The value of a query or form field, "" when absent.
        [[nodiscard]] std::string Param(const std::string& name) const;
    };
    struct Answer {
        long status = 200;
        std::string body;
        std::string error;  // a transport failure (no answer at all) when set
    };
    using Route = std::function<Answer(const Sent&)>;

    MemoryHttp() = default;
    // Requests still open end with "HTTP client closed", as with the real client.
    ~MemoryHttp() override;

    void On(const std::string& method, const std::string& path, Route route);
    void On(const std::string& method, const std::string& path, Answer answer);
    // Holds every request open until released (a slow server); Poll answers them again afterwards.
    void Hold(bool hold) { hold_ = hold; }

    std::shared_ptr<HttpRequest> Send(const std::string& method, const std::string& url, const Headers& headers,
                                      const std::string& body) override;
    void Poll() override;
    [[nodiscard]] size_t inFlight() const override { return open_.size(); }
    [[nodiscard]] const std::vector<Sent>& sent() const { return sent_; }

private:
    struct Open {
        std::shared_ptr<HttpRequest> request;
        Sent sent;
    };
    std::map<std::pair<std::string, std::string>, Route> routes_;
    std::vector<Open> open_;
    std::vector<Sent> sent_;
    bool hold_ = false;
};

}  // namespace engine
