// The game context's message boxes are the scene's dialogs: a flow that awaits one goes on only after
// the player answered it, in the order the flows asked.
#include <string>
#include <vector>

#include "engine/core/Routine.h"
#include "engine/input/Input.h"
#include "framework/scene/Boot.h"
#include "framework/HeadlessGame.h"
#include "framework/ui/DialogManager.h"
#include "game/screen/DialogWiring.h"
#include "game/context/GameContext.h"

using namespace Client;

namespace {
// An empty behaviour that only gives the flow an owner to start its routine on.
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
    // The flow captures nothing and takes what it needs as parameters: a coroutine keeps its
    // parameters in its own frame, while captures would stay in the lambda object. The referenced
    // `steps` has to outlive the routine.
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
    // Twenty frames without an answer must not get past the first await.
    EXPECT_TRUE(steps.empty());
    dm->okDialog->OnClick();
    Frames(20);
    EXPECT_EQ(steps, (std::vector<std::string>{"welcomed"}));
    dm->yesNoDialog->OnClickedYes();
    Frames(20);
    // Nothing is typed before deciding, so the text that comes back is the one the flow passed in.
    dm->inputDialog->OnTextDecide();
    Frames(5);
    EXPECT_EQ(steps, (std::vector<std::string>{"welcomed", "answered 1", "named 1 由香"}));
}

// A flow the context runs belongs to no screen: it goes on to its last message after the screen that
// started it is gone. A risky question answers No to Return.
TEST_F(DialogServicesTest, AFlowTheContextRunsOutlivesItsScreenAndARiskyQuestionAnswersNoToReturn) {
    std::vector<std::string> steps;
    auto flow = [](Game::IDialogs& dialogs, std::vector<std::string>& steps) -> engine::Routine {
        const int answer = co_await dialogs.RiskyYesNo("删除", "要删除吗？");
        steps.push_back("answered " + std::to_string(answer));
        co_await dialogs.Ok("删除", answer == 1 ? "已删除" : "没有删除");
        steps.push_back("told");
    };
    {
        auto screen = engine::SceneObject::New("Screen");
        game->Run(flow(game->dialogs(), steps));
        screen->Destroy();
    }
    auto* dm = Framework::DialogManager::Instance();
    Frames(20);
    ASSERT_TRUE(game->dialogs().IsActive());
    EXPECT_EQ(game->dialogs().layer(), dm->sceneObject());
    eng->SetAutomation([] { engine::Input::InjectKey(engine::Key::Enter); });
    Frames(1);
    eng->SetAutomation({});
    Frames(30);
    EXPECT_EQ(steps, std::vector<std::string>{"answered 0"});
    ASSERT_NE(dm->okDialog.get(), nullptr);
    EXPECT_EQ(dm->okDialog->messageText->text, "没有删除");
    dm->okDialog->OnClick();
    Frames(30);
    EXPECT_EQ(steps, (std::vector<std::string>{"answered 0", "told"}));
    EXPECT_FALSE(game->dialogs().IsActive());
}

// A scene started without the game's set-up installs a plain scene context; a screen asking for the
// game context then gets a plain one in its place, which keeps the steps and the boot's state.
TEST(GameContextOf, APlainSceneContextIsTakenOverWithItsStepsAndTheBootKept) {
    engine::EngineOptions o;
    o.headless = true;
    engine::Engine eng(o);
    ASSERT_TRUE(eng.Init());
    auto& plain = Framework::SceneContext::Of(eng);
    int ran = 0;
    plain.oneTimeSetUp.push_back([&ran] { ++ran; });
    Framework::Boot::Instance()->isInitialized = true;

    auto& game = Game::GameContext::Of(eng);
    EXPECT_EQ(eng.context(), &game);
    EXPECT_EQ(&Game::GameContext::Of(eng), &game);  // installed once
    EXPECT_TRUE(Framework::Boot::Instance()->isInitialized);
    ASSERT_EQ(game.oneTimeSetUp.size(), 1u);
    game.oneTimeSetUp.front()();
    EXPECT_EQ(ran, 1);
    EXPECT_FALSE(game.dialogs().onScreen());  // plain services until the features install theirs
    eng.SetContext(nullptr);
    EXPECT_FALSE(Framework::Boot::Instance()->isInitialized);  // the game context's end starts the boot afresh
}
