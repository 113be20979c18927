/*
 * Drives the ranking tab: it posts the player's record if it differs from the last one posted,
 * then fetches a page and turns it into numbered rows. Opening the tab and pressing a view button
 * both end in the same page load, and the results leave through optional callbacks. Each
 * asynchronous answer first checks a weak pointer, since the board may be destroyed while a
 * request is under way.
 */
#include "framework/ranking/RankingBoard.h"

#include <algorithm>

#include "framework/core/PlayerPrefsEx.h"
#include "framework/ranking/LeaderBoardManager.h"

namespace Client::Framework {

// alive_ is the only owner of the flag and callbacks keep weak pointers to it, so expired() turns
// true once the board is gone.
RankingBoard::RankingBoard() : alive_(std::make_shared<bool>(true)) {}

RankingBoard::~RankingBoard() { *alive_ = false; }

void RankingBoard::Loading(bool shown) {
    if (onLoading) onLoading(shown);
}

void RankingBoard::Open(int groupPower, const std::vector<int>& groupItemIds) {
    auto* board = LeaderBoardManager::Instance();
    board->Initialize(engine, LeaderBoardManager::DefaultClassName, LeaderBoardManager::DefaultScoreKey);
    // A reference into the manager, not a copy: OnClickButton later reads the score set here.
    auto& record = board->currentUserScore;
    record.score = groupPower;
    record.idolIdList = groupItemIds;
    record.name = LeaderBoardManager::SavedDisplayName();

    // A new board no longer holds what was posted: post the record again, whatever changed.
    const auto recovery = board->TakeStoreRecovery();
    // With the key gone there is nothing to compare with, so the test below fails and the record
    // is posted.
    if (recovery.lost) PlayerPrefsEx::DeleteKey(RankingScoreKey);
    if (recovery.damaged && onOkDialog) onOkDialog(RebuiltTitle, RebuiltText);

    rankingUserScoreCashe = PlayerPrefsEx::GetObject<UserScore>(RankingScoreKey);
    if (record.Compare(rankingUserScoreCashe ? &*rankingUserScoreCashe : nullptr)) {
        currentRankingType = Top;
        _CreateRankingList(0);
        return;
    }
    Loading(true);
    // The shared record may change before the answer comes; this copy is what was sent and what
    // gets remembered.
    const UserScore posted = record;
    std::weak_ptr<bool> alive = alive_;
    board->Save(posted, [this, alive, posted](bool ok) {
        if (alive.expired()) return;
        Loading(false);
        // Nothing is remembered on failure, so the next Open posts again. No page is loaded
        // either.
        if (!ok) {
            offline = LeaderBoardManager::Instance()->offline();
            if (onOkDialog) onOkDialog(FailureText, FailureText);
            return;
        }
        PlayerPrefsEx::SetObject(RankingScoreKey, posted);
        rankingUserScoreCashe = posted;
        currentRankingType = Top;
        _CreateRankingList(0);
    });
}

void RankingBoard::_CreateRankingList(int rank) {
    Loading(true);
    firstRank = rank;
    std::weak_ptr<bool> alive = alive_;
    LeaderBoardManager::Instance()->FetchRanking(rank, PageSize, [this, alive, rank](std::vector<UserScore> list) {
        if (alive.expired()) return;
        Loading(false);
        offline = LeaderBoardManager::Instance()->offline();
        std::vector<Row> rows;
        for (size_t i = 0; i < list.size(); ++i) {
            // rank is a 0-based skip and the shown rank starts at 1: skip 10 with i = 0 gives 11.
            Row row{rank + static_cast<int>(i) + 1, list[i].name, list[i].score, {}};
            for (int id : list[i].idolIdList) {
                if (id != 0) row.idolIds.push_back(id);
            }
            rows.push_back(std::move(row));
        }
        if (onRows) onRows(rows);
    });
}

void RankingBoard::OnClickButton(int index) {
    // Pressing the current view does nothing, and because the type is set before the answer
    // arrives, a second press while loading is ignored too.
    if (index == currentRankingType) return;
    currentRankingType = index;
    if (index == Top) {
        _CreateRankingList(0);
        return;
    }
    Loading(true);
    std::weak_ptr<bool> alive = alive_;
    auto* board = LeaderBoardManager::Instance();
    // Rank 12 gives skip 8, so the page starts at rank 9 and 12 is its fourth row. Ranks up to 4
    // start at 0.
    board->FetchCurrentRanking(board->currentUserScore.score, [this, alive](int rank) {
        if (alive.expired()) return;
        Loading(false);
        // The player is the fourth row unless near the top.
        _CreateRankingList(std::max(rank - 4, 0));
    });
}

}  // namespace Client::Framework
