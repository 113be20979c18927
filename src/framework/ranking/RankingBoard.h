#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework/ranking/UserScore.h"

namespace engine {
class Engine;
}

namespace Client::Framework {

// What the ranking tab does, without its widgets: posts the player's record when it changed, loads
// pages from the top or around the player, and says when to show the loading indicator, the rows and
// the failure dialog. The ranking screen binds its widgets to the callbacks.
class RankingBoard {
public:
    static constexpr int PageSize = 10;
    static constexpr const char* RankingScoreKey = "RankingScore";
    static constexpr const char* FailureText = "无法获得排名";
    static constexpr const char* RebuiltTitle = "排名已重建";
    static constexpr const char* RebuiltText = "本机的排名数据已损坏，\n已重新建立排名并登记了你的记录。";
    enum RankingType { Top = 0, AroundMe = 1 };

    struct Row {
        int rank = 0;
        std::string name;
        int score = 0;
        std::vector<int> idolIds;  // the members' item ids, empty slots left out
    };

    RankingBoard();
    ~RankingBoard();
    RankingBoard(const RankingBoard&) = delete;
    RankingBoard& operator=(const RankingBoard&) = delete;

    // Opening the tab: refresh the record from the group, post it if it differs from the last posted
    // one (or the store lost it), then load the top page. A store rebuilt from a damaged file is told
    // through onOkDialog, once.
    void Open(int groupPower, const std::vector<int>& groupItemIds);
    // The two view buttons: 0 from the top, 1 around the player.
    void OnClickButton(int index);
    void _CreateRankingList(int rank);

    std::function<void(bool shown)> onLoading;
    std::function<void(const std::vector<Row>&)> onRows;
    std::function<void(const std::string& title, const std::string& message)> onOkDialog;

    // The engine whose data folder keeps the embedded ranking store (the working folder when none).
    const engine::Engine* engine = nullptr;
    int currentRankingType = Top;
    std::optional<UserScore> rankingUserScoreCashe;  // the last posted record as loaded
    // The page shown: its first rank (0-based skip) and whether the store answered.
    int firstRank = 0;
    bool offline = false;

private:
    void Loading(bool shown);
    std::shared_ptr<bool> alive_;
};

}  // namespace Client::Framework
