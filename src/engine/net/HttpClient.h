#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Routine.h"

typedef void CURL;
typedef void CURLM;
struct curl_slist;

namespace engine {

class HttpClient;
class MemoryHttp;

struct HttpOptions {
    long connectTimeoutMs = 5000;
    long totalTimeoutMs = 5000;
    bool verifyTls = true;
    std::string caFile;  // extra trusted certificates (PEM); empty: the system's
    std::string userAgent = "lumirose";
    // An answer longer than this ends the request with an error instead of filling memory.
    long long maxBodyBytes = 16LL * 1024 * 1024;
    // Redirects followed at most; an HTTPS request is never redirected to anything but HTTPS.
    long maxRedirects = 5;
};

// One request. The game keeps the shared pointer and looks at its fields each frame, or sets onDone.
// A request ends exactly once: with a body and an empty error, or with an error text (transport
// failures in curl's words, "HTTP <status> <reason>" for a status of 400 or more, body still kept).
class HttpRequest {
public:
    // The error of a request still running when its client closes (the game is shutting down).
    static constexpr const char* ClosedError = "HTTP client closed";

    [[nodiscard]] bool isDone() const { return done_; }
    [[nodiscard]] const std::string& error() const { return error_; }  // "" on success
    [[nodiscard]] long status() const { return status_; }              // 0 when no answer came
    [[nodiscard]] const std::string& text() const { return body_; }
    [[nodiscard]] const std::string& url() const { return url_; }

    // Stops the transfer; the request ends with the error "aborted" and onDone is not called.
    void Abort();

    // Called once on the main thread: from HttpClient::Poll, or from the client's destructor for a
    // request still running then (with the error "HTTP client closed").
    std::function<void(HttpRequest&)> onDone;

    ~HttpRequest();
    HttpRequest(const HttpRequest&) = delete;
    HttpRequest& operator=(const HttpRequest&) = delete;

private:
    friend class HttpClient;
    friend class MemoryHttp;
    explicit HttpRequest(std::string url) : url_(std::move(url)) {}
    // Runs onDone once and drops it (which frees what it captured); a throw stays inside.
    void Notify();

    std::string url_;
    std::string body_;
    std::string error_;
    std::string reason_;   // reason phrase of the last status line
    std::string payload_;  // what is sent; curl reads it in place
    long status_ = 0;
    bool done_ = false;
    bool https_ = false;          // asked over HTTPS: redirects must stay on HTTPS
    bool tooLarge_ = false;       // the body passed the client's size cap
    long long maxBodyBytes_ = 0;  // the cap, copied from the client's options

    HttpClient* owner_ = nullptr;  // set while the transfer runs
    CURL* easy_ = nullptr;
    curl_slist* headers_ = nullptr;
    char curlError_[256] = {};  // CURL_ERROR_SIZE
};

// What the game's clients send their requests through: the real client below, or an in-memory twin
// for unit tests (MemoryHttp). The engine owns one (Engine::http); tests may install another.
class HttpTransport {
public:
    using Headers = std::vector<std::pair<std::string, std::string>>;

    virtual ~HttpTransport() = default;

    // Any method with a body, e.g. JSON with PUT or POST.
    virtual std::shared_ptr<HttpRequest> Send(const std::string& method, const std::string& url, const Headers& headers,
                                              const std::string& body) = 0;
    // Moves the requests on; called once per frame on the main thread.
    virtual void Poll() = 0;
    [[nodiscard]] virtual size_t inFlight() const = 0;
    // Blocks until a running transfer has something to do or maxMs have passed (at once when none
    // runs). A headless run, whose frames take no time, calls it while the game waits for an answer,
    // so that its game clock does not run seconds ahead of a server that answers in milliseconds.
    virtual void WaitForActivity(int maxMs) { (void)maxMs; }

    std::shared_ptr<HttpRequest> Get(const std::string& url, const Headers& headers = {});
    // A URL-encoded form POST with the fields in the given order.
    std::shared_ptr<HttpRequest> PostForm(const std::string& url, const Headers& fields);
    // A GET for a frame routine: `auto answer = co_await http.Fetch(url);` gives the request once it has
    // ended (look at error(), status() and text()).
    [[nodiscard]] Completion<std::shared_ptr<HttpRequest>> Fetch(const std::string& url, const Headers& headers = {});

    // Percent-encoding of everything but letters, digits and "-._~" (a space becomes "%20").
    static std::string UrlEncode(std::string_view text);
};

// HTTP over libcurl's multi interface. Nothing runs in the background: Poll(), called once per frame
// on the main thread, moves every transfer on and finishes those that are complete.
class HttpClient : public HttpTransport {
public:
    explicit HttpClient(HttpOptions options = {});
    // Requests still running end with an error and their onDone is called.
    ~HttpClient() override;
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    std::shared_ptr<HttpRequest> Send(const std::string& method, const std::string& url, const Headers& headers,
                                      const std::string& body) override;
    void Poll() override;
    [[nodiscard]] size_t inFlight() const override;
    void WaitForActivity(int maxMs) override;
    // For tests and tools only: polls until nothing is in flight or maxMs has passed.
    bool WaitAll(int maxMs);

private:
    friend class HttpRequest;

    std::shared_ptr<HttpRequest> Start(const std::string& method, const std::string& url, const Headers& headers,
                                       std::string body);
    bool Configure(HttpRequest& request, const std::string& method, const Headers& headers);
    void FailLater(const std::shared_ptr<HttpRequest>& request, std::string error);
    void Finish(HttpRequest& request, int curlCode);
    void Detach(HttpRequest& request);
    static size_t Receive(char* data, size_t size, size_t count, void* request);

    HttpOptions options_;
    CURLM* multi_ = nullptr;
    std::map<CURL*, std::shared_ptr<HttpRequest>> running_;
    std::vector<std::shared_ptr<HttpRequest>> failedAtStart_;  // ended before their first Poll
    bool closing_ = false;
};

}  // namespace engine
