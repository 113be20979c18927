#include <gtest/gtest.h>

#include <map>

#include "game/controller/EconomyTestSupport.h"
#include "game/members/MembersRules.h"
#include "game/members/MembersWiring.h"
#include "game/model/ItemPossession.h"

namespace Client::Game {
namespace {

// The grid's first-copy order follows the possession from the main screen's start on, in every process.
class MembersWiringTest : public Testing::EconomyGame {
protected:
    void SetUp() override
    {
        EconomyGame::SetUp();
        LoadTable("ItemMaster", R"([
            {"id": 1, "type": "Gem", "name": "钻石"},
            {"id": 1001, "type": "Idol", "name": "星野 樱", "thumbnail": "idol_0001"},
            {"id": 1002, "type": "Idol", "name": "月岛 凛", "thumbnail": "idol_0002"},
            {"id": 1003, "type": "Idol", "name": "花京院 萌", "thumbnail": "idol_0003"}])");
    }
    // What the game does as a main screen starts.
    void StartMainScreen()
    {
        Members::Install(*context);
        context->mainScreen.beforeInit.Emit();
    }
};

TEST_F(MembersWiringTest, FirstCopiesAreOrderedInThisProcessAndTheNextOne)
{
    auto* possession = ItemPossession::Instance();
    possession->Add(1003);
    EXPECT_TRUE(Members::GetOrders().empty()) << "nothing is recorded before a main screen starts";

    StartMainScreen();
    possession->Add(1002);
    possession->Add(1, 30);  // gems are no card
    possession->Add(1001);
    possession->Add(1002);  // a second copy keeps the first one's place
    EXPECT_EQ(Members::GetOrders(), (std::map<int, int>{{1002, 1}, {1001, 2}}));

    // A new process has a new possession; its main screen listens to that one.
    Restart();
    StartMainScreen();
    ItemPossession::Instance()->Add(1003);
    EXPECT_EQ(Members::GetOrders(), (std::map<int, int>{{1002, 1}, {1001, 2}, {1003, 3}}));
}

}  // namespace
}  // namespace Client::Game
