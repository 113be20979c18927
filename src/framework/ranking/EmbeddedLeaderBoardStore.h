#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "framework/ranking/LeaderBoardStore.h"

struct sqlite3;

namespace Client::Framework {

// The ranking kept on this machine: a SQLite file in the data folder with one row per record and an
// index on the score. On first use it is seeded with rival groups, so the pages are full and the
// player has neighbours. Answers come a frame later, as a remote store's would. A damaged file (or
// something else in its place) is moved aside and a new board is made, which TakeRecovery reports.
class EmbeddedLeaderBoardStore : public LeaderBoardStore {
public:
    static constexpr int SeedGroupCount = 50;

    // The strongest rival's power when the highest reachable one is not known.
    static constexpr int DefaultTopScore = 400000;

    // seedCardIds: the card ids the rivals' groups are drawn from (none: empty slots). reachableScore:
    // the highest group power the game allows; the rivals spread up to just below it (0: not known).
    EmbeddedLeaderBoardStore(std::filesystem::path file, std::vector<int> seedCardIds, int reachableScore = 0);
    ~EmbeddedLeaderBoardStore() override;
    EmbeddedLeaderBoardStore(const EmbeddedLeaderBoardStore&) = delete;
    EmbeddedLeaderBoardStore& operator=(const EmbeddedLeaderBoardStore&) = delete;

    void Configure(const std::string& className, const std::string& scoreKey) override;
    void Create(const UserScore& score, std::function<void(std::optional<std::string>, Error)> onDone) override;
    void Update(const std::string& objectId, const UserScore& score,
                std::function<void(UpdateResult, Error)> onDone) override;
    void CountGreater(int score, std::function<void(std::optional<int>, Error)> onDone) override;
    void Page(int skip, int limit, std::function<void(std::optional<std::vector<Record>>, Error)> onDone) override;
    Recovery TakeRecovery() override;

    // The same operations answered at once (benchmarks, tools).
    std::optional<std::string> CreateNow(const UserScore& score, Error* error = nullptr);
    UpdateResult UpdateNow(const std::string& objectId, const UserScore& score, Error* error = nullptr);
    std::optional<int> CountGreaterNow(int score, Error* error = nullptr);
    std::optional<std::vector<Record>> PageNow(int skip, int limit, Error* error = nullptr);
    // Many rows in one transaction (benchmarks).
    bool InsertMany(const std::vector<UserScore>& scores);

    // The rival group names the store is seeded with.
    [[nodiscard]] static std::vector<std::string> RivalNames();

private:
    bool Open(Error* error);
    // Opens the file and checks it; the cause when the file is damaged.
    std::string OpenChecked();
    bool MoveAside(const std::string& cause);
    void Close();
    void Seed();
    void LoadScores();
    void AddScore(int score);
    void RemoveScore(int score);
    Error Fail(const std::string& what);

    std::filesystem::path file_;
    std::vector<int> seedCardIds_;
    int reachableScore_ = 0;
    Recovery recovery_;
    sqlite3* db_ = nullptr;
    std::string table_ = "Score";
    bool ready_ = false;
    // Every score of the table, ascending: ranks are a binary search, and a deep page starts from the
    // score at its offset instead of walking the index from the top.
    std::vector<int> sorted_;
};

}  // namespace Client::Framework
