/*
 * Keeps leaderboard records on a Parse Server, turning each call into one or more REST requests
 * and handing the outcome to a callback. Reads go out without a session. Writes first pass through
 * a step that signs the install in, and repeats the write once if the server rejects the session.
 * Answers are parsed without exceptions and checked field by field before use, and failures are
 * reduced to one code and message. The callbacks of Update, Page and the writes hold a raw this,
 * so the store has to stay alive until they have run.
 */
#include "framework/ranking/ParseLeaderBoardStore.h"

#include <openssl/rand.h>

#include <algorithm>
#include <limits>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/Settings.h"
#include "engine/net/HttpClient.h"
#include "framework/core/PlayerPrefsEx.h"

namespace Client::Framework {
namespace {

using json = nlohmann::json;

// With exceptions off, bad or empty text gives a discarded value instead of a throw. It is not an
// object, so callers test is_object() before they look at members.
json Parse(const std::string& text) { return json::parse(text, nullptr, false); }

// Compact output. A display name with broken UTF-8 would make a plain dump() throw; the replace
// handler writes U+FFFD in place of the bad bytes.
std::string Dump(const json& j) { return j.dump(-1, ' ', false, json::error_handler_t::replace); }

// Object ids go into a path: letters and digits only.
bool PlainObjectId(const std::string& id) {
    // The lambda takes unsigned char because isalnum is undefined for the negative values a plain
    // char can have.
    return !id.empty() && id.size() <= 32 &&
           std::all_of(id.begin(), id.end(), [](unsigned char c) { return std::isalnum(c); });
}

// Refuses a number rather than rounding or wrapping it: 2147483648 does not fit an int and 5.0 is
// stored as a float, so both give nullopt.
std::optional<int> Int32(const json& v) {
    if (!v.is_number_integer()) return std::nullopt;
    const auto n = v.get<int64_t>();
    if (n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max()) return std::nullopt;
    return static_cast<int>(n);
}

// 24 random bytes become 48 hex digits, high half first: byte 0xA7 adds "a7". An empty result
// means the random source failed, and EnsureSession then stops instead of signing up with a weak
// id.
std::string RandomSecret() {
    unsigned char bytes[24];
    if (RAND_bytes(bytes, sizeof bytes) != 1) return "";
    static const char* digits = "0123456789abcdef";
    std::string out;
    for (unsigned char b : bytes) {
        out += digits[b >> 4];
        out += digits[b & 15];
    }
    return out;
}

// Builds the answer of a request that was never sent. finished must be set, or ReadError would
// report a time-out and lose the reason.
RestRequest Failure(const std::string& why) {
    RestRequest r;
    r.finished = true;
    r.error = why;
    return r;
}

}  // namespace

// Paths are appended with their own leading slash, so trailing ones are stripped here: "parse//"
// becomes "parse". A value of slashes alone ends up empty, which Send treats as no server.
ParseLeaderBoardStore::ParseLeaderBoardStore(Config config) : config_(std::move(config)) {
    while (!config_.serverURL.empty() && config_.serverURL.back() == '/') config_.serverURL.pop_back();
}

ParseLeaderBoardStore::Config ParseLeaderBoardStore::ConfigFromSettings() {
    return {engine::Settings::GetString("ranking.parse.serverURL"), engine::Settings::GetString("ranking.parse.appId"),
            engine::Settings::GetString("ranking.parse.restKey")};
}

// Both names are put into URLs without encoding, so only letters, digits and underscores pass, up
// to 64 characters. Each is judged separately: a refused one leaves the previous value in force
// while the other may still change.
void ParseLeaderBoardStore::Configure(const std::string& className, const std::string& scoreKey) {
    const auto plain = [](const std::string& s) {
        return !s.empty() && s.size() <= 64 &&
               std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isalnum(c) || c == '_'; });
    };
    if (plain(className))
        className_ = className;
    else
        engine::Log::Warning("[Ranking] refused the class name '" + className + "'");
    if (plain(scoreKey))
        scoreKey_ = scoreKey;
    else
        engine::Log::Warning("[Ranking] refused the score key '" + scoreKey + "'");
}

std::string ParseLeaderBoardStore::WhereParam(const json& where) { return engine::HttpClient::UrlEncode(Dump(where)); }

// The order of the tests decides which code wins. A code in the body comes before the HTTP status,
// so a 400 carrying code 209 is reported as 209, which the session retry depends on. Without a
// body code, an error gives the status, or -3 when there is none. What is left, including a
// successful answer lacking the expected fields, is -2.
LeaderBoardStore::Error ParseLeaderBoardStore::ReadError(const RestRequest& r) {
    if (!r.finished) return {-1, "no answer within the time-out"};
    const auto body = Parse(r.text);
    if (body.is_object() && body.contains("code") && body["code"].is_number_integer()) {
        std::string message =
            body.contains("error") && body["error"].is_string() ? body["error"].get<std::string>() : "";
        return {body["code"].get<int>(), message.substr(0, 200)};
    }
    if (!r.error.empty()) return {r.status > 0 ? static_cast<int>(r.status) : -3, r.error.substr(0, 200)};
    return {-2, "the answer is not what the store sends"};
}

// Returns nullopt for a score that is missing or no int, and for a name or slot of the wrong type,
// so a bad record is never passed on half read. A missing name is accepted and stays empty,
// matching Fields, which omits an empty one.
std::optional<UserScore> ParseLeaderBoardStore::ReadScore(const json& object, const std::string& scoreKey) {
    // The const operator[] must not be used on an absent key, hence the contains() test before
    // each lookup.
    if (!object.is_object() || !object.contains(scoreKey)) return std::nullopt;
    const auto score = Int32(object[scoreKey]);
    if (!score) return std::nullopt;
    UserScore s;
    s.score = *score;
    const char* nameKey = UserScore::KeyName(UserScore::Key::name);
    if (object.contains(nameKey)) {
        if (!object[nameKey].is_string()) return std::nullopt;
        s.name = object[nameKey].get<std::string>();
    }
    // Absent and null slots become 0, so the list comes out with IdolSlots entries and positions
    // are kept: idol_id0 = 7 and idol_id2 = 9 give {7, 0, 9, 0, 0}.
    for (int i = 0; i < UserScore::IdolSlots; ++i) {
        const auto field = UserScore::IdolField(i);
        int id = 0;
        if (object.contains(field) && !object[field].is_null()) {
            const auto v = Int32(object[field]);
            if (!v) return std::nullopt;
            id = *v;
        }
        s.idolIdList.push_back(id);
    }
    return s;
}

RestFields ParseLeaderBoardStore::Headers(bool withSession) const {
    RestFields h{{"X-Parse-Application-Id", config_.appId},
                 {"X-Parse-REST-API-Key", config_.restKey},
                 {"Content-Type", "application/json"}};
    // The token is read from the save store for each request, so a write repeated after a new
    // sign-in carries the new token.
    if (withSession) h.emplace_back("X-Parse-Session-Token", PlayerPrefsEx::GetString(SessionKey));
    return h;
}

std::string ParseLeaderBoardStore::ClassUrl() const { return config_.serverURL + "/classes/" + className_; }

json ParseLeaderBoardStore::Fields(const UserScore& score) const {
    json fields = json::object();
    // A player who never chose a name sends none: the store refuses an empty one.
    if (!score.name.empty()) fields[UserScore::KeyName(UserScore::Key::name)] = score.name;
    fields[scoreKey_] = score.score;
    // Every slot is written, with 0 for those past the end of the list. An update from three
    // members to one therefore also clears the two old fields on the server.
    for (int i = 0; i < UserScore::IdolSlots; ++i) fields[UserScore::IdolField(i)] = score.IdolId(i);
    return fields;
}

void ParseLeaderBoardStore::Send(const std::string& method, const std::string& url, const std::string& body,
                                 bool withSession, std::function<void(const RestRequest&)> onDone) {
    // Here onDone runs before Send returns, so callers must not count on the answer arriving
    // later.
    if (config_.serverURL.empty()) {
        onDone(Failure("no ranking server is set (ranking.parse.serverURL)"));
        return;
    }
    Restful::Instance()->Send(method, url, Headers(withSession), body, std::move(onDone));
}

void ParseLeaderBoardStore::DropSession() {
    PlayerPrefsEx::DeleteKey(SessionKey);
    PlayerPrefsEx::DeleteKey(UserKey);
}

// Answers at once when a session is saved, without asking the server whether it still holds; a
// stale one shows up only in the write that uses it.
void ParseLeaderBoardStore::EnsureSession(std::function<void(bool, Error)> onDone) {
    // Both values are needed: the token goes into the request header and the user id into the ACL
    // of new records.
    if (!PlayerPrefsEx::GetString(SessionKey).empty() && !PlayerPrefsEx::GetString(UserKey).empty()) {
        onDone(true, {});
        return;
    }
    std::string authId = PlayerPrefsEx::GetString(AuthIdKey);
    if (authId.empty()) {
        authId = RandomSecret();
        if (authId.empty()) {
            onDone(false, {-4, "no random source"});
            return;
        }
        // Saved before the request goes out. If the answer is lost, the next attempt sends the
        // same id and so reaches the same anonymous user, who owns the earlier records.
        PlayerPrefsEx::SetString(AuthIdKey, authId);
    }
    const json body = {{"authData", {{"anonymous", {{"id", authId}}}}}};
    Send("POST", config_.serverURL + "/users", Dump(body), false, [onDone](const RestRequest& r) {
        const auto answer = Parse(r.text);
        // The whole answer is checked before either key is stored, so a token is not saved without
        // its user id. The id must be plain because it later becomes a key in the ACL.
        if (r.finished && r.error.empty() && answer.is_object() && answer.contains("sessionToken") &&
            answer["sessionToken"].is_string() && answer.contains("objectId") && answer["objectId"].is_string() &&
            PlainObjectId(answer["objectId"].get<std::string>())) {
            PlayerPrefsEx::SetString(SessionKey, answer["sessionToken"].get<std::string>());
            PlayerPrefsEx::SetString(UserKey, answer["objectId"].get<std::string>());
            onDone(true, {});
            return;
        }
        const auto e = ReadError(r);
        onDone(false, e);
    });
}

// send issues the actual request and passes its answer to the callback it is given. It may run
// twice, so it must build the request afresh each time and not use up what it captured.
void ParseLeaderBoardStore::WriteWithSession(std::function<void(std::function<void(const RestRequest&)>)> send,
                                             std::function<void(const RestRequest&)> onDone, bool retried) {
    EnsureSession([this, send, onDone, retried](bool ok, Error e) {
        if (!ok) {
            RestRequest r = Failure("no session");
            // The sign-in error is packed as a Parse error body, so the caller's ReadError gives
            // back the original code, for example -4 when there was no random source.
            r.text = Dump(json{{"code", e.code}, {"error", e.message}});
            onDone(r);
            return;
        }
        send([this, send, onDone, retried](const RestRequest& r) {
            // A session the server no longer knows: sign in again once (the anonymous id is the same).
            if (!retried && ReadError(r).code == InvalidSessionToken) {
                // Must come before the retry, or EnsureSession would find the old keys and return
                // the rejected session again.
                DropSession();
                WriteWithSession(send, onDone, true);
                return;
            }
            onDone(r);
        });
    });
}

void ParseLeaderBoardStore::Create(const UserScore& score,
                                   std::function<void(std::optional<std::string>, Error)> onDone) {
    const auto fields = Fields(score);
    WriteWithSession(
        [this, fields](std::function<void(const RestRequest&)> answer) {
            // Copied and completed inside the sender, so that a retry reads the user id saved by
            // the new sign-in.
            json body = fields;
            const std::string owner = PlayerPrefsEx::GetString(UserKey);
            // For owner u1 this gives {"u1": {"read": true, "write": true}, "*": {"read": true}}.
            // Public read is what lets CountGreater and Page work without a session.
            body["ACL"] = {{owner, {{"read", true}, {"write", true}}}, {"*", {{"read", true}}}};
            Send("POST", ClassUrl(), Dump(body), true, std::move(answer));
        },
        [onDone](const RestRequest& r) {
            const auto answer = Parse(r.text);
            // The id has to pass the same test that Update applies, so an id handed out here is
            // accepted there later.
            if (r.finished && r.error.empty() && answer.is_object() && answer.contains("objectId") &&
                answer["objectId"].is_string() && PlainObjectId(answer["objectId"].get<std::string>())) {
                onDone(answer["objectId"].get<std::string>(), {});
                return;
            }
            const auto e = ReadError(r);
            onDone(std::nullopt, e);
        });
}

// Looks the record up first, then writes it. NotFound means the record is not there for this
// install to change, while Failed covers other errors such as a time-out. The score is turned into
// fields right away, so later changes by the caller do not reach the request.
void ParseLeaderBoardStore::Update(const std::string& objectId, const UserScore& score,
                                   std::function<void(UpdateResult, Error)> onDone) {
    // The id becomes part of the PUT path, so a damaged saved value is turned away before any
    // request is made.
    if (!PlainObjectId(objectId)) {
        engine::Log::Warning("[Ranking] the saved object id is not one the store makes");
        onDone(UpdateResult::NotFound, {ObjectNotFound, "bad object id"});
        return;
    }
    const std::string query = ClassUrl() + "?where=" + WhereParam(json{{"objectId", objectId}}) + "&limit=1";
    const auto fields = Fields(score);
    Send("GET", query, "", false, [this, objectId, fields, onDone](const RestRequest& found) {
        const auto answer = Parse(found.text);
        const bool ok = found.finished && found.error.empty() && answer.is_object() && answer.contains("results") &&
                        answer["results"].is_array();
        if (!ok) {
            const auto e = ReadError(found);
            // A class that does not exist cannot hold the record, so this counts as NotFound and
            // not as a failure.
            if (e.code == OperationForbidden) return onDone(UpdateResult::NotFound, e);
            return onDone(UpdateResult::Failed, e);
        }
        if (answer["results"].empty()) return onDone(UpdateResult::NotFound, {ObjectNotFound, "no such record"});
        WriteWithSession(
            [this, objectId, fields](std::function<void(const RestRequest&)> send) {
                Send("PUT", ClassUrl() + "/" + objectId, Dump(fields), true, std::move(send));
            },
            [onDone](const RestRequest& r) {
                const auto put = Parse(r.text);
                // Parse answers a successful PUT with updatedAt and no objectId, so the test
                // differs from the one in Create.
                if (r.finished && r.error.empty() && put.is_object() && put.contains("updatedAt")) {
                    return onDone(UpdateResult::Updated, {});
                }
                const auto e = ReadError(r);
                onDone(e.code == ObjectNotFound ? UpdateResult::NotFound : UpdateResult::Failed, e);
            });
    });
}

// Counts strictly higher scores, so ties do not push each other down: among 900, 700, 700 and 500,
// a score of 700 gets 1. limit=0 asks for the count without any records.
void ParseLeaderBoardStore::CountGreater(int score, std::function<void(std::optional<int>, Error)> onDone) {
    const std::string url =
        ClassUrl() + "?where=" + WhereParam(json{{scoreKey_, {{"$gt", score}}}}) + "&count=1&limit=0";
    Send("GET", url, "", false, [onDone](const RestRequest& r) {
        const auto answer = Parse(r.text);
        if (r.finished && r.error.empty() && answer.is_object() && answer.contains("count")) {
            const auto count = Int32(answer["count"]);
            // A count that is negative or no int falls through to the error path instead of being
            // taken as a position.
            if (count && *count >= 0) return onDone(*count, {});
        }
        const auto e = ReadError(r);
        // No class yet: nobody is ahead.
        if (e.code == OperationForbidden) return onDone(0, {});
        onDone(std::nullopt, e);
    });
}

// Gives records from the highest score down, skip being the number passed over. A missing class
// gives an empty page, not an error.
void ParseLeaderBoardStore::Page(int skip, int limit,
                                 std::function<void(std::optional<std::vector<Record>>, Error)> onDone) {
    // The server answers a negative skip or limit with a 500.
    const std::string url = ClassUrl() + "?order=-" + scoreKey_ + "&skip=" + std::to_string(std::max(skip, 0)) +
                            "&limit=" + std::to_string(std::max(limit, 0));
    Send("GET", url, "", false, [this, onDone](const RestRequest& r) {
        const auto answer = Parse(r.text);
        if (r.finished && r.error.empty() && answer.is_object() && answer.contains("results") &&
            answer["results"].is_array()) {
            std::vector<Record> page;
            for (const auto& object : answer["results"]) {
                auto score = ReadScore(object, scoreKey_);
                // One bad record fails the whole page. Leaving it out would move the later ones up
                // and give wrong ranks to a caller that numbers rows by position.
                if (!score || !object.contains("objectId") || !object["objectId"].is_string()) {
                    return onDone(std::nullopt, {-2, "a record has fields of the wrong kind"});
                }
                page.push_back({object["objectId"].get<std::string>(), std::move(*score)});
            }
            return onDone(std::move(page), {});
        }
        const auto e = ReadError(r);
        if (e.code == OperationForbidden) return onDone(std::vector<Record>{}, {});
        onDone(std::nullopt, e);
    });
}

}  // namespace Client::Framework
