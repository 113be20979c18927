// The game context's message boxes are the scene's dialogs: a flow that awaits one goes on only after
// the player answered it, in the order the flows asked.
#include <string>
#include <vector>

#include "engine/core/Routine.h"
#include "framework/HeadlessGame.h"
#include "framework/ui/DialogManager.h"
#include "game/screen/DialogWiring.h"
#include "game/context/GameContext.h"

using namespace Client;

namespace {
struct FlowHost : Framework::SystemBehaviour {};
}  // namespace

class DialogServicesTest : public HeadlessGame {
protected:
    void SetUp() override {
        HeadlessGame::SetUp();
        auto context = Game::MakeGameContext(*eng);
        Game::Screen::Install(*context);
        game = context.get();
        eng->SetContext(std::move(context));
    }
    Game::GameContext* game = nullptr;
};

TEST_F(DialogServicesTest, AwaitedDialogsGoOnAfterTheAnswer) {
    ASSERT_TRUE(game->dialogs().onScreen());
    std::vector<std::string> steps;
    auto host = engine::SceneObject::New("Flow");
    auto* owner = host->AddComponent<FlowHost>();
    auto flow = [](Game::IDialogs& dialogs, std::vector<std::string>& steps) -> engine::Routine {
        co_await dialogs.Ok("开始", "欢迎");
        steps.push_back("welcomed");
        int yes = co_await dialogs.YesNo("", "继续吗？");
        steps.push_back("answered " + std::to_string(yes));
        auto name = co_await dialogs.Input("名字", "由香");
        steps.push_back("named " + std::to_string(name.result) + " " + name.text);
    };
    owner->StartRoutine(flow(game->dialogs(), steps));
    auto* dm = Framework::DialogManager::Instance();
    Frames(20);
    EXPECT_TRUE(steps.empty());
    dm->okDialog->OnClick();
    Frames(20);
    EXPECT_EQ(steps, (std::vector<std::string>{"welcomed"}));
    dm->yesNoDialog->OnClickedYes();
    Frames(20);
    dm->inputDialog->OnTextDecide();
    Frames(5);
    EXPECT_EQ(steps, (std::vector<std::string>{"welcomed", "answered 1", "named 1 由香"}));
}
