#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/TextRules.h"
#include "framework/core/Singleton.h"
#include "framework/ranking/LeaderBoardStore.h"
#include "framework/ranking/UserScore.h"

namespace Client::Framework {

// The player's place on the leaderboard: creates or updates the player's record, counts better
// scores and reads pages ordered by score. The store behind it is chosen by the setting
// "ranking.backend": "embedded" (default, a SQLite file in the data folder) or "parse" (a Parse Server).
class LeaderBoardManager : public Singleton<LeaderBoardManager> {
public:
    static constexpr const char* DefaultClassName = "Score";
    static constexpr const char* DefaultScoreKey = "score";
    static constexpr const char* ObjectKey = "objectId";
    static constexpr const char* ObjectLocalId = "ObjectLocalID";
    static constexpr const char* CurrentUserScoreKey = "CurrentUserScore";
    static constexpr const char* DisplayNameKey = "LobiUserName";
    static constexpr int DisplayNameMaxLength = 12;
    static constexpr int ShownNameMaxLength = 40;  // other players' names as the board answers them

    // The embedded store's file is kept in the engine's data folder (the working folder without one).
    void Initialize(const engine::Engine* engine, const std::string& className = DefaultClassName,
                    const std::string& scoreKey = DefaultScoreKey);
    // Creates the player's record, or updates it and waits for the answer. A record the store no longer
    // has is created anew and its id kept.
    void Save(const UserScore& score, std::function<void(bool)> onCompleted);
    // The 1-based rank of a score (ties share the better rank); 0 on failure.
    void FetchCurrentRanking(int currentScore, std::function<void(int)> onFetched);
    // At most `range` records after skipping `rank`, highest first; empty on failure.
    void FetchRanking(int rank, int range, std::function<void(std::vector<UserScore>)> onFetched);

    // The display name: 1 to 12 characters after trimming and taking out controls, with no zero-width
    // or direction-changing character, or nothing.
    [[nodiscard]] static engine::TextRules::NameCheck CheckDisplayName(const std::string& text);
    [[nodiscard]] static std::optional<std::string> CleanDisplayName(const std::string& text);
    [[nodiscard]] static std::string SavedDisplayName();
    // Saves a valid name and puts it on the record in memory; false (nothing saved) otherwise.
    bool SetDisplayName(const std::string& text);

    // True once a store call failed without an answer from the store, until one succeeds.
    [[nodiscard]] bool offline() const { return offline_; }

    // The store in use (made on Initialize from the settings unless one was given).
    void SetStore(std::unique_ptr<LeaderBoardStore> store);
    [[nodiscard]] LeaderBoardStore* store() const { return store_.get(); }
    // The card ids the embedded store's rivals are drawn from, and the highest group power the game
    // allows, which the rivals spread up to (the game sets both).
    std::function<std::vector<int>()> seedCardIds;
    std::function<int()> reachableScore;
    // What opening the store found, once (see LeaderBoardStore::TakeRecovery).
    LeaderBoardStore::Recovery TakeStoreRecovery();
    // Forgets everything in memory (a new data folder in tests).
    void Reset();

    UserScore currentUserScore;
    bool _initialized = false;
    std::string _className = DefaultClassName;
    std::string _scoreKey = DefaultScoreKey;
    std::string _objectId;

private:
    void CreateRecord(const UserScore& score, const std::function<void(bool)>& onCompleted);
    void Answered(const LeaderBoardStore::Error& e, const std::string& what);
    std::unique_ptr<LeaderBoardStore> store_;
    std::shared_ptr<int> generation_ = std::make_shared<int>(0);
    bool offline_ = false;
};

}  // namespace Client::Framework
