#pragma once
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "framework/ranking/UserScore.h"

namespace Client::Framework {

// What the ranking needs of an object store, whichever backend holds the records. Every answer comes
// later, once, on the main thread; a failure carries the store's code and message for the log.
class LeaderBoardStore {
public:
    struct Error {
        int code = 0;
        std::string message;
    };
    // A record as stored, with the store's own id.
    struct Record {
        std::string objectId;
        UserScore score;
    };
    enum class UpdateResult { Updated, NotFound, Failed };
    // What happened to the store's own data when it was opened.
    struct Recovery {
        bool lost = false;     // the board was made anew: records kept before are gone
        bool damaged = false;  // because the file was damaged (it was moved aside)
    };

    virtual ~LeaderBoardStore() = default;

    // Class and score field names, as given to LeaderBoardManager::Initialize.
    virtual void Configure(const std::string& className, const std::string& scoreKey) = 0;
    virtual void Create(const UserScore& score,
                        std::function<void(std::optional<std::string> objectId, Error)> onDone) = 0;
    // Looks the object up by its id, then writes the fields; NotFound when the store no longer has it.
    virtual void Update(const std::string& objectId, const UserScore& score,
                        std::function<void(UpdateResult, Error)> onDone) = 0;
    // How many records have a score greater than `score`.
    virtual void CountGreater(int score, std::function<void(std::optional<int>, Error)> onDone) = 0;
    // Records ordered by score, highest first; skip and limit below 0 count as 0.
    virtual void Page(int skip, int limit, std::function<void(std::optional<std::vector<Record>>, Error)> onDone) = 0;
    // Opens the store if needed and tells, once, what its opening found (a remote store finds nothing).
    virtual Recovery TakeRecovery() { return {}; }
};

}  // namespace Client::Framework
