/*
 * Answers requests from a table of routes, without a network. Send splits the URL into path and
 * query, records the request in sent_ and queues it in open_. Poll looks up a route for each
 * queued request, fills in the result and calls Notify, so the caller has time in between to set
 * onDone or abort.
 */
#include "engine/net/MemoryHttp.h"

#include <cctype>

namespace engine {
namespace {

std::string Decode(std::string_view text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '+') {
            // Form style: a real plus has to arrive as "%2B", which is how UrlEncode writes it.
            out += ' ';
        } else if (text[i] == '%' && i + 2 < text.size() && std::isxdigit(static_cast<unsigned char>(text[i + 1])) &&
                   std::isxdigit(static_cast<unsigned char>(text[i + 2]))) {
            // The digit checks keep stoi from throwing; a '%' without two hex digits, as in
            // "100%", stays as it is.
            out += static_cast<char>(std::stoi(std::string(text.substr(i + 1, 2)), nullptr, 16));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

std::string FindField(std::string_view fields, const std::string& name) {
    size_t at = 0;
    // For "a=1&b=2" at goes 0, 4, 8 and stops past the size of 7. The first match wins.
    while (at <= fields.size()) {
        size_t end = fields.find('&', at);
        if (end == std::string_view::npos) end = fields.size();
        auto pair = fields.substr(at, end - at);
        auto eq = pair.find('=');
        if (Decode(pair.substr(0, eq)) == name) return eq == std::string_view::npos ? "" : Decode(pair.substr(eq + 1));
        at = end + 1;
    }
    return "";
}

}  // namespace

std::string MemoryHttp::Sent::Param(const std::string& name) const {
    std::string value = FindField(query, name);
    // An empty query value counts as absent, so the body is searched then too.
    if (value.empty() && method != "GET") value = FindField(body, name);
    return value;
}

MemoryHttp::~MemoryHttp() {
    auto open = std::move(open_);
    open_.clear();
    for (auto& o : open) {
        if (o.request->done_) continue;
        o.request->done_ = true;
        o.request->error_ = HttpRequest::ClosedError;
        o.request->Notify();
    }
}

void MemoryHttp::On(const std::string& method, const std::string& path, Route route) {
    // A second route for the same method and path replaces the first.
    routes_[{method, path}] = std::move(route);
}

void MemoryHttp::On(const std::string& method, const std::string& path, Answer answer) {
    On(method, path, [answer](const Sent&) { return answer; });
}

std::shared_ptr<HttpRequest> MemoryHttp::Send(const std::string& method, const std::string& url, const Headers& headers,
                                              const std::string& body) {
    Sent sent{method, url, url, "", body, headers};
    // "http://host:port/a/b?x=1" → path "/a/b", query "x=1".
    auto scheme = sent.path.find("://");
    if (scheme != std::string::npos) {
        auto slash = sent.path.find('/', scheme + 3);
        sent.path = slash == std::string::npos ? "/" : sent.path.substr(slash);
    }
    if (auto q = sent.path.find('?'); q != std::string::npos) {
        sent.query = sent.path.substr(q + 1);
        sent.path.resize(q);
    }
    // The copy is made before sent is moved into the queue.
    sent_.push_back(sent);
    // No owner is set, so Abort only marks the request done; it stays in open_ until Poll drops
    // it.
    std::shared_ptr<HttpRequest> request(new HttpRequest(url));
    open_.push_back({request, std::move(sent)});
    return request;
}

void MemoryHttp::Poll() {
    if (hold_) return;
    // Requests sent from a callback land in the emptied open_ and are answered by the next Poll.
    auto now = std::move(open_);
    open_.clear();
    for (auto& o : now) {
        auto& r = *o.request;
        if (r.done_) continue;  // aborted
        auto route = routes_.find({o.sent.method, o.sent.path});
        // The default 404 takes the same path below as a route's own answer.
        Answer answer = route == routes_.end() ? Answer{404, "", ""} : route->second(o.sent);
        r.done_ = true;
        if (!answer.error.empty()) {
            // The status stays 0 and the body empty, as when no answer came.
            r.error_ = answer.error;
        } else {
            r.status_ = answer.status;
            r.body_ = std::move(answer.body);
            if (answer.status >= 400) r.error_ = "HTTP " + std::to_string(answer.status);
        }
        r.Notify();
    }
}

}  // namespace engine
