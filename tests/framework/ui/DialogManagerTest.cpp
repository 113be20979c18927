// The scene's message boxes: one at a time in arrival order, callbacks once and after the close, the
// keyboard, reduced motion, and requests that cannot be shown.
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/Settings.h"
#include "engine/input/Input.h"
#include "engine/sdk/NativeAlert.h"
#include "engine/sdk/Sdk.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "framework/HeadlessGame.h"
#include "engine/tween/TweenManager.h"
#include "framework/ui/DialogBase.h"
#include "framework/ui/DialogManager.h"

using namespace Client::Framework;

// Drives the scene's DialogManager through simulated frames and checks what the player would see
// and what the callers are told. A typical test asks for a dialog, steps frames until it is open,
// answers it through the dialog's own handlers or an injected key, then steps further frames so
// the closing animation can end before the recorded answer is read. The callbacks capture locals
// by reference, so a dialog has to be answered while those locals still live. The frame counts
// matter: a short step looks at a dialog in mid-animation, a long one looks at it after it has
// settled.
class DialogManagerTest : public HeadlessGame {
protected:
    void SetUp() override {
        // The base fixture comes first, because the manager is fetched from the game it sets up.
        // Reduced motion is forced off so that the tests which wait out an animation really get
        // one.
        HeadlessGame::SetUp();
        engine::Settings::Set("reduceMotion", false);
        dm = DialogManager::Instance();
    }
    void TearDown() override {
        // The setting is static and not part of the fixture, so the value left by the reduced
        // motion test is put back here.
        engine::Settings::Set("reduceMotion", false);
        HeadlessGame::TearDown();
    }
    // Keys arrive inside a frame: input is cleared when a frame begins.
    void Key(engine::Key k) {
        // The key is injected from the automation callback during the one frame that follows. The
        // callback is then emptied, otherwise later frames would press the key again.
        eng->SetAutomation([k] { engine::Input::InjectKey(k); });
        Frames(1);
        eng->SetAutomation({});
    }
    [[nodiscard]] int ActiveMessageDialogs() const {
        int n = 0;
        // The casts give the braced list one element type, which the loop needs since the three
        // handles point to different classes. A null handle counts as not active.
        for (auto* d : {static_cast<AnimationDialog*>(dm->okDialog.get()), static_cast<AnimationDialog*>(dm->yesNoDialog.get()),
                        static_cast<AnimationDialog*>(dm->inputDialog.get())})
            if (d && d->IsActive()) ++n;
        return n;
    }
    DialogManager* dm = nullptr;
};

TEST_F(DialogManagerTest, TwoOkDialogsInOneFrameComeOneAfterTheOtherEachCallbackOnceAfterItsClose) {
    std::vector<std::string> events;
    dm->ShowOkDialog("A", "first", [&] {
        // The flag is read when the callback runs, not when the dialog is asked for. to_string
        // turns false into "0", so the expected text ends in "active=0".
        events.push_back("A closed, dialog active=" + std::to_string(dm->okDialog->IsActive()));
    });
    dm->ShowOkDialog("B", "second", [&] { events.push_back("B closed"); });
    // Nothing is shown in the calling frame.
    EXPECT_FALSE(dm->IsActive());
    Frames(1);
    ASSERT_TRUE(dm->IsActive());
    EXPECT_EQ(dm->okDialog->titleText->text, "A");
    Frames(30);
    // The dialog on screen has left the queue, so of the two requests only B is still counted.
    EXPECT_EQ(dm->queued(), 1u);
    dm->okDialog->OnClick();
    dm->okDialog->OnClick();  // a second press while it closes changes nothing
    // Two frames are too few for the closing animation, so the title must still be A and no
    // callback may have run. The 30 frames after that cover both the end of A and the opening of
    // B.
    Frames(2);
    EXPECT_TRUE(events.empty()) << "the callback waits for the closing animation";
    EXPECT_EQ(dm->okDialog->titleText->text, "A");
    Frames(30);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0], "A closed, dialog active=0");
    EXPECT_EQ(dm->okDialog->titleText->text, "B");
    dm->okDialog->OnClick();
    Frames(30);
    EXPECT_EQ(events, (std::vector<std::string>{"A closed, dialog active=0", "B closed"}));
    EXPECT_FALSE(dm->IsActive());
}

TEST_F(DialogManagerTest, YesNoAndInputAnswers) {
    struct Case {
        const char* what;
        std::function<void()> press;
        int wantResult;
    };
    int result = -1;
    // The lambdas look up yesNoDialog only when pressed, so this table can be built before any
    // dialog has been shown.
    for (auto& c : std::vector<Case>{{"yes", [&] { dm->yesNoDialog->OnClickedYes(); }, 1},
                                     {"no", [&] { dm->yesNoDialog->OnClickedNo(); }, 0}}) {
        // Back to -1, a value neither button gives, so the answer of the previous round cannot
        // pass for this one.
        result = -1;
        bool closedWhenAnswered = false;
        dm->ShowYesNoDialog("", "question", [&](int r) {
            result = r;
            closedWhenAnswered = !dm->yesNoDialog->IsActive();
        });
        EXPECT_FALSE(dm->IsActive()) << c.what;
        Frames(20);
        c.press();
        c.press();
        Frames(30);
        EXPECT_EQ(result, c.wantResult) << c.what;
        EXPECT_TRUE(closedWhenAnswered) << c.what;
    }

    // Input: an empty field decides the default text; cancel gives 0 and an empty text.
    std::vector<std::pair<int, std::string>> answers;
    auto record = [&](int r, const std::string& t) { answers.emplace_back(r, t); };
    dm->ShowInputDialog("名字", "由香", record);
    Frames(20);
    dm->inputDialog->inputField->SetText("");
    dm->inputDialog->OnTextDecide();
    Frames(30);
    dm->ShowInputDialog("名字", "由香", record);
    Frames(20);
    // Text is typed before the cancel to show that cancelling drops it: the caller gets an empty
    // text, neither "小林" nor the default.
    dm->inputDialog->inputField->SetText("小林");
    dm->inputDialog->OnClickedCancel();
    Frames(30);
    dm->ShowInputDialog("名字", "由香", record);
    Frames(20);
    dm->inputDialog->inputField->SetText("小林");
    dm->inputDialog->OnTextDecide();
    Frames(30);
    EXPECT_EQ(answers, (std::vector<std::pair<int, std::string>>{{1, "由香"}, {0, ""}, {1, "小林"}}));
}

TEST_F(DialogManagerTest, MessageHeightFollowsItsTexts) {
    dm->ShowOkDialog("标题", "一行");
    Frames(3);
    float one = dm->okDialog->dialog->rect().sizeDelta.y;
    dm->okDialog->OnClick();
    Frames(30);
    dm->ShowOkDialog("标题", "一行\n二行\n三行\n四行");
    Frames(30);
    float four = dm->okDialog->dialog->rect().sizeDelta.y;
    auto* title = dm->okDialog->titleText.get();
    auto* message = dm->okDialog->messageText.get();
    // Three more lines must add over 60 units, so more than 20 for each line.
    EXPECT_GT(four, one + 60);
    // Halving, rounding up and doubling gives the next even height: parts adding up to 301 give 2
    // * ceil(150.5) = 302, while 300 stays 300.
    EXPECT_FLOAT_EQ(four, 2 * std::ceil((title->sceneObject()->rect().sizeDelta.y + dm->okDialog->titleHeight +
                                         message->sceneObject()->rect().sizeDelta.y + dm->okDialog->messagePaddingHeight +
                                         dm->okDialog->buttonHeight) / 2));
    // The message fits inside the frame, above the button area.
    auto frame = dm->okDialog->dialog->screenRect();
    auto msg = message->sceneObject()->screenRect();
    // The rect's y is its lower edge, so the button area reaches up to frame.y + buttonHeight. One
    // unit of slack is allowed.
    EXPECT_GE(msg.y, frame.y + dm->okDialog->buttonHeight - 1);
    EXPECT_LE(msg.y + msg.h, frame.y + frame.h);
}

TEST_F(DialogManagerTest, KeyboardAnswersTheTopDialog) {
    int result = -1;
    dm->ShowYesNoDialog("", "question", [&](int r) { result = r; });
    Frames(20);
    // Tab puts a visible focus on the default (Yes) button, the arrow moves it to No, Return presses it.
    Key(engine::Key::Tab);
    ASSERT_NE(dm->focused(), nullptr);
    EXPECT_EQ(dm->focused()->sceneObject()->name(), "YesButton");
    ASSERT_NE(dm->focusRing(), nullptr);
    EXPECT_TRUE(dm->focusRing()->activeInHierarchy());
    EXPECT_EQ(dm->focusRing()->parent()->name(), "YesButton");
    Key(engine::Key::Left);
    EXPECT_EQ(dm->focused()->sceneObject()->name(), "NoButton");
    Key(engine::Key::Enter);
    Frames(30);
    EXPECT_EQ(result, 0);
    EXPECT_FALSE(dm->focusRing()->activeInHierarchy());

    // Return without a focus presses the default button; Escape is No.
    dm->ShowYesNoDialog("", "again", [&](int r) { result = r; });
    Frames(20);
    Key(engine::Key::Enter);
    Frames(30);
    EXPECT_EQ(result, 1);
    dm->ShowYesNoDialog("", "again", [&](int r) { result = r; });
    Frames(20);
    // The result still holds 1 from the question before, so reading 0 afterwards proves that
    // Escape itself answered.
    Key(engine::Key::Escape);
    Frames(30);
    EXPECT_EQ(result, 0);

    bool closed = false;
    dm->ShowOkDialog("", "ok", [&] { closed = true; });
    Frames(20);
    // An OK dialog has no negative answer, so Escape simply closes it and its callback runs.
    Key(engine::Key::Escape);
    Frames(30);
    EXPECT_TRUE(closed);
}

TEST_F(DialogManagerTest, AQuestionThatDeletesOrSpendsAnswersNoToReturnAndDrawsYesAsAWarning) {
    struct Case {
        const char* name;
        bool risky;
        int returnAnswers;
        // Compared for equality below, so a plain question fails if its Yes sprite still carries
        // "warning", just as a risky one fails without it.
        bool warningYes;
    };
    // The plain question after the risky one gets its own look and default back.
    const Case cases[] = {{"risky", true, 0, true}, {"plain", false, 1, false}, {"risky again", true, 0, true}};
    engine::Image* yesImage = nullptr;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        int result = -1;
        auto answer = [&](int r) { result = r; };
        if (c.risky) dm->ShowRiskyYesNoDialog("开发者重置", "删除所有存档数据，从头开始吗？", answer);
        else dm->ShowYesNoDialog("", "要更换背景音乐吗？", answer);
        Frames(20);
        ASSERT_NE(dm->yesNoDialog.get(), nullptr);
        yesImage = dm->yesNoDialog->okButton->GetComponent<engine::Image>();
        ASSERT_NE(yesImage, nullptr);
        ASSERT_NE(yesImage->sprite, nullptr);
        EXPECT_EQ(yesImage->sprite->name.find("warning") != std::string::npos, c.warningYes) << yesImage->sprite->name;
        Key(engine::Key::Enter);
        Frames(30);
        EXPECT_EQ(result, c.returnAnswers);
    }
}

TEST_F(DialogManagerTest, EscapeGoesToAPlatformAlertBeforeTheDialogUnderIt) {
    // The engine's services own the alert object; the test keeps only the raw pointer taken from
    // the assignment's result.
    auto* alerts = (engine::sdk::ServicesOf(*eng).alerts = std::make_unique<engine::sdk::NativeAlert>(*eng)).get();
    std::vector<std::string> answers;
    alerts->SetMessageTarget([&](const std::string& id) { answers.push_back("submit " + id); },
                             [&](const std::string& id) { answers.push_back("cancel " + id); });
    int result = -1;
    dm->ShowYesNoDialog("", "under the alert", [&](int r) { result = r; });
    Frames(20);
    const int select = alerts->ShowSelectDialog("要更新吗？");
    Frames(2);
    Key(engine::Key::Escape);
    Frames(3);
    EXPECT_EQ(answers, std::vector<std::string>{"cancel " + std::to_string(select)}) << "the alert's cancel";
    // This alert offers no cancel, so Escape must neither close it nor fall through to the
    // question below: answers stays at one entry and result at -1.
    const int only = alerts->ShowSubmitDialog("请更新到最新版本。");
    Frames(2);
    Key(engine::Key::Escape);
    Frames(3);
    EXPECT_EQ(alerts->shownId(), only) << "an alert with a single answer keeps the key";
    EXPECT_EQ(answers.size(), 1u);
    EXPECT_EQ(result, -1) << "the question under the alerts stays open";
    alerts->Submit();
    Frames(3);
    Key(engine::Key::Escape);
    Frames(30);
    EXPECT_EQ(result, 0) << "with the alerts gone the key reaches the question";
}

TEST_F(DialogManagerTest, HundredQueuedDialogsShowOneAtATime) {
    int closed = 0;
    for (int i = 0; i < 100; ++i) dm->ShowOkDialog("", std::to_string(i), [&] { ++closed; });
    int frames = 0;
    // The limit of 100 * 40 = 4000 frames turns a stuck queue into a failed check instead of an
    // endless loop.
    while (closed < 100 && frames < 100 * 40) {
        Frames(1);
        ++frames;
        // Checked after every single frame, so an overlap while one dialog gives way to the next
        // is caught too.
        ASSERT_LE(ActiveMessageDialogs(), 1);
        auto* d = dm->okDialog.get();
        // A press comes only on every third frame and never on a dialog already closing, so each
        // press is meant for a dialog that still waits for its answer.
        if (d && d->IsActive() && !d->closing() && frames % 3 == 0) d->OnClick();
    }
    EXPECT_EQ(closed, 100);
    EXPECT_EQ(dm->queued(), 0u);
}

TEST_F(DialogManagerTest, ReducedMotionOpensWithoutAnimationAndStillAnswersOnce) {
    // Set before the request, so that it already holds when the dialog opens.
    engine::Settings::Set("reduceMotion", true);
    int closed = 0;
    dm->ShowOkDialog("", "calm", [&] { ++closed; });
    Frames(3);
    auto* animator = dm->okDialog->GetComponent<engine::Animator>();
    ASSERT_NE(animator, nullptr);
    EXPECT_EQ(animator->currentState(), "OpenNoAnime");
    dm->okDialog->OnClick();
    // A single frame is enough here, where the animated dialogs are given 30.
    Frames(1);
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(dm->okDialog->IsActive());
    // Further frames would reveal a second, late callback.
    Frames(10);
    EXPECT_EQ(closed, 1);
}

TEST_F(DialogManagerTest, TemplateWithoutAnimationStatesOpensAndClosesAtOnce) {
    // A message dialog whose animator has no states at all.
    auto root = engine::SceneObject::New("Plain");
    root->AddComponent<engine::Animator>();
    root->AddComponent<AnimationObserver>();
    auto* dialog = root->AddComponent<TextDialog>();
    auto frame = engine::SceneObject::NewDetached("Frame");
    auto message = engine::SceneObject::NewDetached("Message");
    auto* text = message->AddComponent<engine::Text>();
    message->SetParent(frame.get());
    frame->SetParent(root.get());
    // The dialog's parts are wired by hand, and only the frame and the message are given; the
    // title is left unset.
    dialog->dialog = frame->handle();
    dialog->messageText = text->handleAs<engine::Text>();
    root->SetActive(false);
    // With the handle already filled, the manager opens this hand-made dialog, as the check on it
    // below shows.
    dm->okDialog = dialog->handleAs<TextDialog>();

    int closed = 0;
    dm->ShowOkDialog("", "plain", [&] { ++closed; });
    Frames(3);
    EXPECT_TRUE(dialog->IsActive());
    EXPECT_TRUE(Logged("has no animation state \"Open\""));
    dialog->OnClick();
    // No frame runs between the click and this check: without a closing state to wait for, the
    // callback comes inside OnClick.
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(dialog->IsActive());
    EXPECT_TRUE(Logged("has no animation state \"Close\""));
    // The queue goes on.
    dm->ShowOkDialog("", "next", [&] { ++closed; });
    Frames(3);
    dialog->OnClick();
    EXPECT_EQ(closed, 2);
}

TEST_F(DialogManagerTest, RequestWhileTheSceneUnloadsIsAnsweredAtOnce) {
    // The load is only requested and no frame is stepped, so the three answers must come from
    // within the Show calls themselves.
    eng->world().RequestLoadScene("DemoScene");
    int ok = 0, yesNo = -1;
    // The starting values differ from the answers expected on refusal: ok goes from 0 to 1, yesNo
    // from -1 to 0 (No), and the input from {-1, "x"} to {0, ""}, the same as a cancel.
    std::pair<int, std::string> input{-1, "x"};
    dm->ShowOkDialog("", "late", [&] { ++ok; });
    dm->ShowYesNoDialog("", "late", [&](int r) { yesNo = r; });
    dm->ShowInputDialog("", "late", [&](int r, const std::string& t) { input = {r, t}; });
    EXPECT_EQ(ok, 1);
    EXPECT_EQ(yesNo, 0);
    EXPECT_EQ(input, (std::pair<int, std::string>{0, ""}));
    EXPECT_EQ(dm->queued(), 0u);
    EXPECT_TRUE(Logged("was asked for while its scene unloads"));
}

TEST_F(DialogManagerTest, ScaledDialogGrowsOpenAndShrinksClosed) {
    auto obj = engine::SceneObject::New("Panel");
    auto* d = obj->AddComponent<DialogBase>();
    obj->SetActive(false);
    int closed = 0;
    d->Show([&] { ++closed; });
    EXPECT_TRUE(d->IsActive());
    // Show has already set the scale to 0 before any time passes, so the panel never appears at
    // full size first.
    EXPECT_FLOAT_EQ(obj->rect().localScale.x, 0);
    Seconds(0.4);
    EXPECT_FLOAT_EQ(obj->rect().localScale.x, 1);
    // Hide gets an empty callback, so the one count expected below can only come from the callback
    // handed to Show.
    d->Hide({});
    Seconds(0.4);
    EXPECT_FALSE(d->IsActive());
    EXPECT_EQ(closed, 1) << "the callback given when it opened";
}
