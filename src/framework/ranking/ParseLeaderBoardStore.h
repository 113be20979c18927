#pragma once
#include <functional>
#include <nlohmann/json_fwd.hpp>
#include <string>

#include "framework/core/Restful.h"
#include "framework/ranking/LeaderBoardStore.h"

namespace Client::Framework {

// The ranking on a Parse Server, spoken to over its REST API through `Restful`. The application id and
// REST key are settings; the master key never reaches the game. Each install signs in as an anonymous
// user whose id is a random secret made on first use; its session token is kept in the save store, and
// every record it creates carries an ACL that only it may write.
class ParseLeaderBoardStore : public LeaderBoardStore {
public:
    struct Config {
        std::string serverURL;  // e.g. http://127.0.0.1:1337/parse (no trailing "/")
        std::string appId;
        std::string restKey;
    };
    // Save keys of the install's store identity.
    static constexpr const char* AuthIdKey = "RankingAuthId";
    static constexpr const char* SessionKey = "RankingSessionToken";
    static constexpr const char* UserKey = "RankingUserObjectId";
    // Parse's codes met on the way.
    static constexpr int ObjectNotFound = 101;
    static constexpr int OperationForbidden = 119;  // also: a class that does not exist yet
    static constexpr int InvalidSessionToken = 209;

    explicit ParseLeaderBoardStore(Config config);
    // From the settings ranking.parse.serverURL / appId / restKey.
    static Config ConfigFromSettings();

    void Configure(const std::string& className, const std::string& scoreKey) override;
    void Create(const UserScore& score, std::function<void(std::optional<std::string>, Error)> onDone) override;
    void Update(const std::string& objectId, const UserScore& score,
                std::function<void(UpdateResult, Error)> onDone) override;
    void CountGreater(int score, std::function<void(std::optional<int>, Error)> onDone) override;
    void Page(int skip, int limit, std::function<void(std::optional<std::vector<Record>>, Error)> onDone) override;

    // The anonymous user of this install, signed up (or in again) when there is no session yet.
    void EnsureSession(std::function<void(bool, Error)> onDone);
    // Forgets the session (not the anonymous id), so the next write signs in again.
    static void DropSession();

    // A query string member made from data: JSON-encoded, then URL-encoded.
    [[nodiscard]] static std::string WhereParam(const nlohmann::json& where);
    // The store's error of a finished or unfinished request (code -1: no answer, -2: not JSON).
    [[nodiscard]] static Error ReadError(const RestRequest& r);
    [[nodiscard]] static std::optional<UserScore> ReadScore(const nlohmann::json& object, const std::string& scoreKey);

private:
    [[nodiscard]] RestFields Headers(bool withSession) const;
    [[nodiscard]] std::string ClassUrl() const;
    [[nodiscard]] nlohmann::json Fields(const UserScore& score) const;
    void Send(const std::string& method, const std::string& url, const std::string& body, bool withSession,
              std::function<void(const RestRequest&)> onDone);
    void WriteWithSession(std::function<void(std::function<void(const RestRequest&)>)> send,
                          std::function<void(const RestRequest&)> onDone, bool retried = false);

    Config config_;
    std::string className_ = "Score";
    std::string scoreKey_ = "score";
};

}  // namespace Client::Framework
