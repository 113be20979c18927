/*
 * Runs HTTP requests over one libcurl multi handle, driven by Poll on the caller's thread. Send
 * goes through Start, which checks the input, lets Configure set up an easy handle and puts the
 * request in running_, or hands it to FailLater for failedAtStart_. Poll lets curl pass data to
 * Receive, ends complete transfers through Finish and Detach, and calls Notify last, also for
 * requests that failed at start. Curl reads the header list and payload in place, so running_
 * holds a reference to the request until Detach takes its handle off.
 */
#include "engine/net/HttpClient.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <chrono>

#include "engine/core/Log.h"

namespace engine {

namespace {

constexpr const char* kClosedError = HttpRequest::ClosedError;
constexpr const char* kAbortedError = "aborted";

// What went wrong goes to the game's log (tests listen there too).
void Report(LogLevel level, const std::string& message) { engine::Log::Write(level, message); }

void GlobalInit() {
    // The static runs curl's global setup once per process; the check below runs for each client,
    // so each one reports a failed start.
    static const CURLcode once = curl_global_init(CURL_GLOBAL_DEFAULT);
    if (once != CURLE_OK)
        Report(LogLevel::Error, std::string("HttpClient: curl failed to start: ") + curl_easy_strerror(once));
}

// Keeps the reason phrase of the last status line ("HTTP/1.1 404 Not Found" gives "Not Found"), so
// an error can say more than the number.
size_t ReadStatusLine(char* data, size_t size, size_t count, void* reason) {
    const std::string_view line(data, size * count);
    if (line.rfind("HTTP/", 0) == 0) {
        auto& out = *static_cast<std::string*>(reason);
        // A redirect brings several status lines in one transfer, so the older reason is dropped
        // first.
        out.clear();
        const size_t codeStart = line.find(' ');
        // For "HTTP/1.1 404 Not Found" codeStart is 8 and reasonStart 12, so the text begins at
        // 13. A line without a reason leaves the string empty.
        const size_t reasonStart = codeStart == std::string_view::npos ? codeStart : line.find(' ', codeStart + 1);
        if (reasonStart != std::string_view::npos) {
            std::string_view text = line.substr(reasonStart + 1);
            while (!text.empty() && (text.back() == '\r' || text.back() == '\n' || text.back() == ' ')) {
                text.remove_suffix(1);
            }
            out = text;
        }
    }
    // Any other count would make curl end the transfer with a write error.
    return size * count;
}

// Methods are sent as they are on the request line, so only plain upper-case tokens may pass.
bool ValidMethod(const std::string& method) {
    return !method.empty() && method.size() <= 16 &&
           std::all_of(method.begin(), method.end(), [](char c) { return c >= 'A' && c <= 'Z'; });
}

bool StartsWithHttps(const std::string& url) {
    return url.size() >= 8 && std::equal(url.begin(), url.begin() + 8, "https://", [](char a, char b) {
               return std::tolower(static_cast<unsigned char>(a)) == b;
           });
}

bool ValidHeader(const std::string& name, const std::string& value) {
    // Taking the character as unsigned puts bytes of 128 and more above the range, so they are
    // refused like spaces and control characters.
    const auto tokenChar = [](unsigned char c) {
        return c > 32 && c < 127 && c != ':' && c != '(' && c != ')' && c != '"' && c != ',' && c != ';';
    };
    // A line break would start another header line, and a zero byte would cut the C string handed
    // to curl.
    const auto lineBreak = [](char c) { return c == '\r' || c == '\n' || c == '\0'; };
    return !name.empty() && std::all_of(name.begin(), name.end(), tokenChar) &&
           std::none_of(value.begin(), value.end(), lineBreak);
}

}  // namespace

// ---- HttpRequest ----

void HttpRequest::Abort() {
    // A request that has ended keeps its result, and a second Abort does nothing.
    if (done_) return;
    done_ = true;
    error_ = kAbortedError;
    // Frees what the callback captured, including the reference to the request itself that Fetch
    // stores there.
    onDone = nullptr;
    // Last: the client may hold the final reference to this request.
    if (owner_) owner_->Detach(*this);
}

HttpRequest::~HttpRequest() {
    // Detach leaves both members null. A request that failed during setup may still carry its
    // header list, since FailLater frees only the handle.
    if (easy_) curl_easy_cleanup(easy_);
    curl_slist_free_all(headers_);
}

// ---- HttpClient ----

HttpClient::HttpClient(HttpOptions options) : options_(std::move(options)) {
    GlobalInit();
    multi_ = curl_multi_init();
    if (!multi_) Report(LogLevel::Error, "HttpClient: cannot create a transfer set; every request will fail");
}

HttpClient::~HttpClient() {
    // Set before any callback runs: a request started from one then ends at once in Start instead
    // of joining a list that is being taken down.
    closing_ = true;
    std::vector<std::shared_ptr<HttpRequest>> ending = std::move(failedAtStart_);
    failedAtStart_.clear();
    // Copies the references, because Detach erases from running_ and the requests must live until
    // Notify.
    for (auto& [easy, request] : running_) ending.push_back(request);
    for (auto& request : ending) {
        if (request->easy_) Detach(*request);
        request->owner_ = nullptr;
        // A request that failed at start keeps its own reason.
        if (request->error_.empty()) request->error_ = kClosedError;
        request->done_ = true;
    }
    running_.clear();
    // Only after every request is done and detached, so a callback that aborts another one changes
    // nothing.
    for (auto& request : ending) request->Notify();
    // The multi handle goes last, when no easy handle is attached to it.
    if (multi_) curl_multi_cleanup(multi_);
}

std::shared_ptr<HttpRequest> HttpTransport::Get(const std::string& url, const Headers& headers) {
    return Send("GET", url, headers, {});
}

Completion<std::shared_ptr<HttpRequest>> HttpTransport::Fetch(const std::string& url, const Headers& headers) {
    Completion<std::shared_ptr<HttpRequest>> done;
    // While the client is open, even a request refused at start waits for a later Poll, so setting
    // onDone after Get is in time.
    auto request = Get(url, headers);
    // The callback holds the request until it has run (onDone is dropped right after).
    request->onDone = [answer = done.Callback(), request](HttpRequest&) { answer(request); };
    return done;
}

std::shared_ptr<HttpRequest> HttpTransport::PostForm(const std::string& url, const Headers& fields) {
    std::string body;
    for (const auto& [name, value] : fields) {
        // Fields "a" = "1 2" and "b" = "x&y" give "a=1%202&b=x%26y"; repeated names are all sent.
        if (!body.empty()) body += '&';
        body += UrlEncode(name) + '=' + UrlEncode(value);
    }
    return Send("POST", url, {{"Content-Type", "application/x-www-form-urlencoded"}}, body);
}

std::shared_ptr<HttpRequest> HttpClient::Send(const std::string& method, const std::string& url, const Headers& headers,
                                              const std::string& body) {
    return Start(method, url, headers, body);
}

std::shared_ptr<HttpRequest> HttpClient::Start(const std::string& method, const std::string& url,
                                               const Headers& headers, std::string body) {
    std::shared_ptr<HttpRequest> request(new HttpRequest(url));
    // Must be in place before Configure, which gives curl the payload's address and size, not a
    // copy.
    request->payload_ = std::move(body);
    // Ended on return and put in no list, so the caller sees isDone() at once and onDone is not
    // called.
    if (closing_) {
        request->error_ = kClosedError;
        request->done_ = true;
        return request;
    }
    if (!ValidMethod(method)) {
        FailLater(request, "invalid HTTP method \"" + method + "\"");
        return request;
    }
    for (const auto& [name, value] : headers) {
        if (!ValidHeader(name, value)) {
            FailLater(request, "invalid HTTP header \"" + name + "\"");
            return request;
        }
    }
    // Without a multi handle no easy handle is made, and the request fails like one curl had no
    // memory for.
    request->easy_ = multi_ ? curl_easy_init() : nullptr;
    if (!request->easy_) {
        FailLater(request, "cannot start a transfer");
        return request;
    }
    if (!Configure(*request, method, headers)) {
        FailLater(request, "cannot set up the transfer");
        return request;
    }
    if (const CURLMcode rc = curl_multi_add_handle(multi_, request->easy_); rc != CURLM_OK) {
        FailLater(request, curl_multi_strerror(rc));
        return request;
    }
    // Only now can Abort reach the client; from here on Detach must undo both the curl attachment
    // and the map entry.
    request->owner_ = this;
    // Keyed by the handle, since that is what curl's completion messages name.
    running_.emplace(request->easy_, request);
    return request;
}

bool HttpClient::Configure(HttpRequest& request, const std::string& method, const Headers& headers) {
    CURL* easy = request.easy_;
    bool ok = true;
    // One failed option makes the whole setup fail, even if later ones succeed.
    const auto set = [&ok](CURLcode rc) { ok = ok && rc == CURLE_OK; };
    set(curl_easy_setopt(easy, CURLOPT_URL, request.url_.c_str()));
    // An address from settings or a server answer must never reach files or other protocols.
    set(curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https"));
    // Kept for Finish, which words a refused redirect by it.
    request.https_ = StartsWithHttps(request.url_);
    set(curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, request.https_ ? "https" : "http,https"));
    set(curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L));
    set(curl_easy_setopt(easy, CURLOPT_MAXREDIRS, options_.maxRedirects));
    request.maxBodyBytes_ = options_.maxBodyBytes;
    // Zero or less means no limit, here and in Receive.
    if (options_.maxBodyBytes > 0) {
        // Refused at once when the server announces the length; otherwise counted while it arrives.
        set(curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(options_.maxBodyBytes)));
    }
    set(curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L));
    set(curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, options_.connectTimeoutMs));
    set(curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, options_.totalTimeoutMs));
    set(curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, options_.verifyTls ? 1L : 0L));
    set(curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, options_.verifyTls ? 2L : 0L));
    if (!options_.caFile.empty()) set(curl_easy_setopt(easy, CURLOPT_CAINFO, options_.caFile.c_str()));
    set(curl_easy_setopt(easy, CURLOPT_USERAGENT, options_.userAgent.c_str()));
    set(curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, ""));
    set(curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, request.curlError_));
    set(curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &HttpClient::Receive));
    set(curl_easy_setopt(easy, CURLOPT_WRITEDATA, &request));
    set(curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, ReadStatusLine));
    set(curl_easy_setopt(easy, CURLOPT_HEADERDATA, &request.reason_));

    // A GET with a payload takes the other branch, so its body is sent too.
    if (method == "GET" && request.payload_.empty()) {
        set(curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L));
    } else {
        // Setting POSTFIELDS already makes the request a POST; other methods replace just the
        // name. The explicit size lets a payload contain zero bytes.
        if (method != "POST") set(curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, method.c_str()));
        set(curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.payload_.size())));
        set(curl_easy_setopt(easy, CURLOPT_POSTFIELDS, request.payload_.data()));
    }

    // No "Expect: 100-continue" round trip for larger bodies: our servers answer at once.
    request.headers_ = curl_slist_append(request.headers_, "Expect:");
    for (const auto& [name, value] : headers) {
        // curl reads "Name:" as "remove this header"; "Name;" sends it empty.
        const std::string line = value.empty() ? name + ";" : name + ": " + value;
        // On failure curl returns null and leaves the old list alone; assigning straight to
        // headers_ would lose it and leak.
        curl_slist* grown = curl_slist_append(request.headers_, line.c_str());
        if (!grown) return false;
        request.headers_ = grown;
    }
    set(curl_easy_setopt(easy, CURLOPT_HTTPHEADER, request.headers_));
    return ok && request.headers_;
}

// A request that could not even start still ends in the next Poll, after the caller had the chance
// to set onDone.
void HttpClient::FailLater(const std::shared_ptr<HttpRequest>& request, std::string error) {
    // The handle is not attached to the multi handle here, so it can be freed directly. The null
    // also tells Detach to search failedAtStart_.
    if (request->easy_) {
        curl_easy_cleanup(request->easy_);
        request->easy_ = nullptr;
    }
    request->error_ = std::move(error);
    // Lets Abort take the request out of the list before the next Poll. The error is readable from
    // now on, though isDone() stays false until then.
    request->owner_ = this;
    failedAtStart_.push_back(request);
}

void HttpClient::Poll() {
    // Taken into a local list, so a request that fails at start inside a callback waits for the
    // next Poll.
    std::vector<std::shared_ptr<HttpRequest>> finished = std::move(failedAtStart_);
    failedAtStart_.clear();
    for (auto& request : finished) {
        request->owner_ = nullptr;
        request->done_ = true;
    }
    if (multi_ && !running_.empty()) {
        int stillRunning = 0;
        // An error here is only logged; transfers that have already completed are still collected
        // below.
        if (const CURLMcode rc = curl_multi_perform(multi_, &stillRunning); rc != CURLM_OK) {
            Report(LogLevel::Error, std::string("HttpClient: transfers stalled: ") + curl_multi_strerror(rc));
        }
        int left = 0;
        while (CURLMsg* message = curl_multi_info_read(multi_, &left)) {
            if (message->msg != CURLMSG_DONE) continue;
            // Copied first: the message is no longer valid once Finish has removed the handle.
            const CURLcode result = message->data.result;
            auto it = running_.find(message->easy_handle);
            if (it == running_.end()) continue;
            // Finish drops the map's reference through Detach, so this one keeps the request alive
            // for its callback.
            std::shared_ptr<HttpRequest> request = it->second;
            Finish(*request, result);
            finished.push_back(std::move(request));
        }
    }
    // Callbacks run last, so they may start new requests or drop this one safely.
    for (auto& request : finished) request->Notify();
}

size_t HttpClient::Receive(char* data, size_t size, size_t count, void* target) {
    auto& request = *static_cast<HttpRequest*>(target);
    const size_t bytes = size * count;
    // With a cap of 1000 and 900 bytes held, a chunk of 100 still fits and one of 101 is refused
    // whole.
    if (request.maxBodyBytes_ > 0 && static_cast<long long>(request.body_.size() + bytes) > request.maxBodyBytes_) {
        request.tooLarge_ = true;
        return 0;  // curl ends the transfer with a write error
    }
    request.body_.append(data, bytes);
    return bytes;
}

void HttpClient::Finish(HttpRequest& request, int curlCode) {
    // Read while the handle still exists; the status stays 0 when no response came.
    curl_easy_getinfo(request.easy_, CURLINFO_RESPONSE_CODE, &request.status_);
    // Comes first, since a stop in Receive reaches this point as a mere write error.
    if (request.tooLarge_ || curlCode == CURLE_FILESIZE_EXCEEDED) {
        request.error_ = "the answer is larger than " + std::to_string(request.maxBodyBytes_) + " bytes";
        request.body_.clear();
        request.body_.shrink_to_fit();
        Report(LogLevel::Warning, "HttpClient: " + request.error_ + "; the request failed");
    } else if (curlCode == CURLE_UNSUPPORTED_PROTOCOL && request.https_) {
        request.error_ = "a redirect away from HTTPS was refused";
        Report(LogLevel::Warning, "HttpClient: an HTTPS request was redirected to a plain or unknown address; refused");
    } else if (curlCode == CURLE_TOO_MANY_REDIRECTS) {
        request.error_ = "more than " + std::to_string(options_.maxRedirects) + " redirects";
        Report(LogLevel::Warning, "HttpClient: " + request.error_ + "; the request failed");
    } else if (curlCode != CURLE_OK) {
        // The buffer holds the detailed text if curl wrote one; otherwise the general text for the
        // code is used. Body bytes that came before the failure are kept.
        request.error_ =
            request.curlError_[0] ? request.curlError_ : curl_easy_strerror(static_cast<CURLcode>(curlCode));
    } else if (request.status_ >= 400) {
        // Gives "HTTP 503 Service Unavailable", or "HTTP 503" without a reason. A status below
        // 400, such as 304, leaves the error empty.
        request.error_ =
            "HTTP " + std::to_string(request.status_) + (request.reason_.empty() ? "" : " " + request.reason_);
    }
    request.done_ = true;
    Detach(request);
}

// Takes the request off the client. The client's reference is released last, since it may be
// the only one left.
void HttpClient::Detach(HttpRequest& request) {
    std::shared_ptr<HttpRequest> keep;
    if (request.easy_) {
        if (auto it = running_.find(request.easy_); it != running_.end()) {
            keep = std::move(it->second);
            running_.erase(it);
        }
        // The handle leaves the multi handle before it is freed, as libcurl requires.
        curl_multi_remove_handle(multi_, request.easy_);
        curl_easy_cleanup(request.easy_);
        request.easy_ = nullptr;
    } else {
        // No handle means the request failed at start and waits for Poll.
        auto it = std::find_if(failedAtStart_.begin(), failedAtStart_.end(),
                               [&request](const auto& r) { return r.get() == &request; });
        if (it != failedAtStart_.end()) {
            keep = std::move(*it);
            failedAtStart_.erase(it);
        }
    }
    // Only after the handle is gone, because curl does not copy the list.
    curl_slist_free_all(request.headers_);
    request.headers_ = nullptr;
    request.owner_ = nullptr;
}

// onDone runs once and is dropped afterwards, which also frees whatever it captured.
void HttpRequest::Notify() {
    // Moved to a local, so a callback that owns its request, as in Fetch, is freed at the end of
    // this function, after the last use of the members.
    auto callback = std::move(onDone);
    onDone = nullptr;
    if (!callback) return;
    // A throw must not keep Poll from notifying the remaining requests, nor leave the client's
    // destructor, which would end the program.
    try {
        callback(*this);
    } catch (const std::exception& e) {
        Report(LogLevel::Error, "HttpClient: a request callback failed: " + std::string(e.what()));
    } catch (...) {
        Report(LogLevel::Error, "HttpClient: a request callback failed");
    }
}

// Counts requests that failed at start too, so WaitAll goes on until their callbacks have run.
size_t HttpClient::inFlight() const { return running_.size() + failedAtStart_.size(); }

void HttpClient::WaitForActivity(int maxMs) {
    // Requests that failed at start need no waiting; the next Poll ends them.
    if (!multi_ || running_.empty() || maxMs <= 0) return;
    curl_multi_poll(multi_, nullptr, 0, maxMs, nullptr);
}

bool HttpClient::WaitAll(int maxMs) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(maxMs);
    for (;;) {
        // Polls before looking at the clock, so even a maxMs of 0 gives one round.
        Poll();
        if (inFlight() == 0) return true;
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
        // Whole milliseconds only: 0.9 ms left counts as 0 and gives up.
        if (left <= 0) return false;
        // Sleeps until a socket is ready or curl's own next timer, whichever comes first.
        if (multi_ && !running_.empty())
            curl_multi_poll(multi_, nullptr, 0, static_cast<int>(std::min<long long>(left, 100)), nullptr);
    }
}

std::string HttpTransport::UrlEncode(std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    // Room for the worst case, three characters per byte.
    out.reserve(text.size() * 3);
    for (const char ch : text) {
        // Unsigned, so the shift below gives an index from 0 to 15. '&' is 0x26 and becomes "%26";
        // a two-byte UTF-8 letter becomes two such groups.
        const auto c = static_cast<unsigned char>(ch);
        const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                           c == '.' || c == '_' || c == '~';
        if (plain) {
            out += ch;
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 0x0f];
        }
    }
    return out;
}

}  // namespace engine
