/*
 * Simulates a store's two-step review flow inside the engine's own UI. A request waits on a timer
 * and then issues an id; a launch spends that id and either ends at once or opens the rating
 * sheet, whose buttons call Rate, Submit and Later. Both steps finish in Complete, which marks the
 * operation done immediately but leaves its onDone to a queue drained by the frame callback. An
 * open sheet is the same thing as a non-null launch_, so the sheet controls do nothing without it.
 * The sheet's objects are built on first use, hidden on close and reused until Teardown.
 */
#include "engine/sdk/StoreReview.h"

#include <algorithm>

#include "engine/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Settings.h"
#include "engine/core/World.h"
#include "engine/sdk/HouseArt.h"
#include "engine/sdk/OverlayKit.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace engine::sdk {
namespace {

constexpr int kSheetOrder = 6500;
// Indexed by the numeric value of ReviewErrorCode, in both directions. A new code needs its name
// at the matching position.
constexpr const char* kErrorNames[] = {"NoError",        "StoreNotFound", "NetworkError",
                                       "InvalidRequest", "InternalError", "FlowAlreadyUsed"};

const Color kStarOff{0.85f, 0.85f, 0.87f, 1};
const Color kStarOn{1.0f, 0.72f, 0.1f, 1};
const Color kGreen{0.0f, 0.53f, 0.36f, 1};

// A missing setting means NoError. A misspelt name turns into InternalError rather than success,
// so a typo in a test setup shows up as a failed step.
ReviewErrorCode injected(const char* key) {
    std::string name = Settings::GetString(key, "NoError");
    ReviewErrorCode code = ReviewErrorCode::NoError;
    if (!ParseReviewError(name, code)) {
        Log::Warning(std::string("store review: ") + key + " \"" + name + "\" is no error name; using InternalError");
        code = ReviewErrorCode::InternalError;
    }
    return code;
}

}  // namespace

// A value past the table, such as 9, reads as "InternalError"; a negative one becomes a huge
// size_t and ends up there too.
const char* ReviewErrorName(ReviewErrorCode code) {
    auto i = static_cast<size_t>(code);
    return i < std::size(kErrorNames) ? kErrorNames[i] : "InternalError";
}

// The match is exact and case-sensitive. On failure out keeps its old value, so the caller has to
// pick its own fallback, as injected() does.
bool ParseReviewError(std::string_view name, ReviewErrorCode& out) {
    for (size_t i = 0; i < std::size(kErrorNames); ++i)
        if (name == kErrorNames[i]) {
            out = static_cast<ReviewErrorCode>(i);
            return true;
        }
    return false;
}

// The parts ShowStars repaints. Teardown swaps in a new Ui as a whole, so the star list is empty
// again before a later Build appends its five.
struct StoreReview::Ui {
    std::shared_ptr<OverlayArt> art;
    std::vector<Handle<Image>> stars;
    Handle<Image> submitImage;
    Handle<Button> submit;
    Handle<Text> hint;
};

StoreReview::StoreReview(Engine& engine) : link_(engine), ui_(std::make_unique<Ui>()) {
    link_.OnFrame([this](float dt) {
        // Timers go first: a request whose delay ends in this frame has posted its onDone before
        // the queue is drained.
        timers_.Advance(dt);
        queue_.Drain();
    });
    link_.OnQuit([this] { Teardown(); });
}

// Ending life_ first makes request timers that are still pending return early. Teardown reaches
// into the engine's world, so it runs only while the engine is alive.
StoreReview::~StoreReview() {
    life_.End();
    if (link_.engineAlive()) Teardown();
}

// Operations still waiting on a timer or on the open sheet are dropped, not completed: isDone()
// stays false and onDone is not called.
void StoreReview::Teardown() {
    timers_.Clear();
    queue_.Clear();
    launch_.reset();
    if (auto* r = root_.get()) link_.engine().world().DestroyNow(r);
    root_.reset();
    ui_ = std::make_unique<Ui>();
}

// Pollers see the result at once, but the callback waits for the queue. That lets a caller set
// onDone on the returned operation even when the launch failed before returning.
void StoreReview::Complete(const std::shared_ptr<ReviewOperation>& op, ReviewErrorCode error) {
    op->done_ = true;
    op->error_ = error;
    if (error != ReviewErrorCode::NoError) Log::Info(std::string("store review: ") + ReviewErrorName(error));
    queue_.Post([op] {
        // Calls a copy, so the callback may replace or clear op->onDone while it runs.
        if (auto cb = op->onDone) cb(*op);
    });
}

std::shared_ptr<ReviewOperation> StoreReview::RequestReviewFlow() {
    auto op = std::make_shared<ReviewOperation>();
    auto alive = life_.watch();
    // The delay is read now, the injected error only when the timer fires, so changing
    // storeReview.requestError in between still takes effect.
    timers_.After(Settings::GetDouble("storeReview.requestDelay", 0.3), [this, alive, op] {
        if (!alive) return;
        ReviewErrorCode error = injected("storeReview.requestError");
        if (error == ReviewErrorCode::NoError) {
            // Ids start at 1, so a default ReviewInfo with id 0 is never among the issued ones and
            // its launch ends as InvalidRequest.
            op->info_.id = nextInfo_++;
            issued_.push_back(op->info_.id);
        }
        Complete(op, error);
    });
    return op;
}

std::shared_ptr<ReviewOperation> StoreReview::LaunchReviewFlow(const ReviewInfo& info) {
    auto op = std::make_shared<ReviewOperation>();
    op->info_ = info;
    // With only id 1 issued, the first launch of 1 goes ahead, a second gives FlowAlreadyUsed, and
    // id 7 gives InvalidRequest.
    bool known = std::find(issued_.begin(), issued_.end(), info.id) != issued_.end();
    bool used = std::find(used_.begin(), used_.end(), info.id) != used_.end();
    if (!known) {
        Complete(op, ReviewErrorCode::InvalidRequest);
        return op;
    }
    if (used) {
        Complete(op, ReviewErrorCode::FlowAlreadyUsed);
        return op;
    }
    // The id is spent before the injected error and the sheet checks, so a launch that fails there
    // needs a new request, not a retry.
    used_.push_back(info.id);
    if (ReviewErrorCode e = injected("storeReview.launchError"); e != ReviewErrorCode::NoError) {
        Complete(op, e);
        return op;
    }
    // A launch while another sheet is open also ends here: the open sheet keeps its own operation
    // and stars.
    if (launch_ || !Settings::GetBool("storeReview.showSheet", true) || !link_.engineAlive()) {
        // The store may decline to show a sheet; the flow still ends normally.
        Log::Info("store review: no sheet this time");
        Complete(op, ReviewErrorCode::NoError);
        return op;
    }
    launch_ = op;
    stars_ = 0;
    // Build has to come before ShowStars, which paints through the handles Build stores. The reset
    // to zero stars clears what the previous sheet left in the reused objects.
    Build();
    ShowStars();
    if (auto* r = root_.get()) {
        r->SetActive(true);
        r->SetAsLastSibling();
    }
    Log::Info("store review: sheet shown");
    return op;
}

void StoreReview::Rate(int stars) {
    if (!launch_) return;
    // Rate(0) counts as 1 and Rate(9) as 5, so once a star is chosen the sheet cannot go back to
    // unrated.
    stars_ = std::clamp(stars, 1, 5);
    ShowStars();
}

void StoreReview::Submit() {
    // Repeats the rule behind the disabled button, because Submit can also be called directly.
    if (!launch_ || stars_ == 0) return;
    submitted_.push_back(stars_);
    Log::Info("store review: " + std::to_string(stars_) + " stars submitted");
    CloseSheet();
}

void StoreReview::Later() {
    if (!launch_) return;
    Log::Info("store review: later");
    CloseSheet();
}

// Hides the sheet instead of destroying it, so the next launch skips the building. launch_ is
// already empty when onDone runs, which leaves the callback free to launch another flow.
void StoreReview::CloseSheet() {
    auto op = std::move(launch_);
    launch_.reset();
    if (auto* r = root_.get()) r->SetActive(false);
    if (op) Complete(op, ReviewErrorCode::NoError);
}

// With stars_ at 3, images 0 to 2 turn gold, 3 and 4 stay grey, submit is enabled and the hint
// shows kWords[3].
void StoreReview::ShowStars() {
    for (size_t i = 0; i < ui_->stars.size(); ++i)
        if (auto* img = ui_->stars[i].get()) img->color = static_cast<int>(i) < stars_ ? kStarOn : kStarOff;
    if (auto* b = ui_->submit.get()) b->interactable = stars_ > 0;
    if (auto* img = ui_->submitImage.get()) img->color = stars_ > 0 ? kGreen : Color{0.8f, 0.82f, 0.81f, 1};
    // Entry 0 is the prompt shown before any rating; entries 1 to 5 describe that number of stars.
    static const char* kWords[] = {"轻触星星即可评分", "很差", "较差", "一般", "不错", "非常喜欢！"};
    if (auto* t = ui_->hint.get()) t->text = kWords[std::clamp(stars_, 0, 5)];
}

void StoreReview::Build() {
    if (root_.get()) return;
    ui_->art = OverlayArt::Make();
    auto& art = *ui_->art;
    auto root = ui::Root(link_.engine().world(), "ReviewSheet", kSheetOrder);
    ui::AddImage(root.get(), nullptr, {0, 0, 0, 0.45f});
    auto* panel = ui::Child(root.get(), "Panel", {0, 0}, {1, 0}, {0, 0}, {0, 560}, {0.5f, 0});
    ui::AddImage(panel, art.topRounded, Color::White(), true);
    ui::AddImage(ui::Child(panel, "Grip", {0.5f, 1}, {0.5f, 1}, {0, -16}, {64, 8}, {0.5f, 1}), art.roundSmall,
                 {0.8f, 0.8f, 0.8f, 1}, true);
    ui::AddImage(ui::Child(panel, "Icon", {0, 1}, {0, 1}, {40, -52}, {112, 112}, {0, 1}), PaintGameIcon(),
                 Color::White());
    ui::AddText(ui::Child(panel, "Name", {0, 1}, {0, 1}, {176, -60}, {420, 44}, {0, 1}), "lumirose", 34,
                {0.13f, 0.13f, 0.13f, 1}, TextAnchor::MiddleLeft, true);
    ui::AddText(ui::Child(panel, "Question", {0, 1}, {0, 1}, {176, -108}, {420, 40}, {0, 1}),
                "喜欢这款游戏吗？给它评个分吧", 24, {0.4f, 0.4f, 0.4f, 1}, TextAnchor::MiddleLeft);
    auto* stars = ui::Child(panel, "Stars", {0.5f, 1}, {0.5f, 1}, {0, -210}, {500, 96}, {0.5f, 1});
    for (int i = 0; i < 5; ++i) {
        // The offsets run 50, 150, 250, 350, 450 across the 500-wide row.
        auto* s =
            ui::Child(stars, "Star" + std::to_string(i + 1), {0, 0.5f}, {0, 0.5f}, {50.0f + i * 100.0f, 0}, {84, 84});
        auto* img = ui::AddImage(s, art.star, kStarOff);
        // i is captured by value, so each button keeps its own index; index 0 rates 1.
        auto* b = ui::AddButton(s, [this, i] { Rate(i + 1); });
        // ShowStars owns the star colours, so the button's own transition is switched off. The
        // submit button does the same.
        b->transition = Selectable::Transition::None;
        ui_->stars.push_back(img->handleAs<Image>());
    }
    auto* hint = ui::AddText(ui::Child(panel, "Hint", {0.5f, 1}, {0.5f, 1}, {0, -316}, {500, 36}, {0.5f, 1}), "", 22,
                             {0.45f, 0.45f, 0.45f, 1}, TextAnchor::MiddleCenter);
    ui::AddText(ui::Child(panel, "Note", {0.5f, 1}, {0.5f, 1}, {0, -356}, {540, 30}, {0.5f, 1}),
                "评价会公开显示在商店页面上", 20, {0.6f, 0.6f, 0.6f, 1}, TextAnchor::MiddleCenter);
    auto* later = ui::Child(panel, "Later", {1, 0}, {1, 0}, {-236, 48}, {180, 76}, {1, 0});
    ui::AddImage(later, art.roundRect, {0, 0, 0, 0}, true);
    ui::AddButton(later, [this] { Later(); })->pressedColor = {0.9f, 0.9f, 0.9f, 1};
    ui::AddText(ui::Stretch(later, "Label"), "以后再说", 28, kGreen, TextAnchor::MiddleCenter, true);
    auto* submit = ui::Child(panel, "Submit", {1, 0}, {1, 0}, {-40, 48}, {180, 76}, {1, 0});
    auto* submitImage = ui::AddImage(submit, art.roundRect, kGreen, true);
    auto* submitButton = ui::AddButton(submit, [this] { Submit(); });
    submitButton->transition = Selectable::Transition::None;
    ui::AddText(ui::Stretch(submit, "Label"), "提交", 28, Color::White(), TextAnchor::MiddleCenter, true);
    // From here on Build returns early, until Teardown resets root_.
    root_ = root->handle();
    ui_->submit = submitButton->handleAs<Button>();
    ui_->submitImage = submitImage->handleAs<Image>();
    ui_->hint = hint->handleAs<Text>();
}

}  // namespace engine::sdk
