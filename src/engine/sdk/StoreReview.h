#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/EngineLink.h"
#include "engine/core/Handle.h"
#include "engine/core/Lifetime.h"

namespace engine {
class Engine;
class SceneObject;
}  // namespace engine

namespace engine::sdk {

// The store's in-app review service. A review is two steps: request a flow (answered a little later with
// a ReviewInfo or an error), then launch it, which shows the store's rating sheet ("ReviewSheet": five
// stars, "提交" and "以后再说") and ends when the sheet closes. What the player chose is the store's
// business: the launch ends without an error either way. Errors can be injected with the settings
// storeReview.requestError and storeReview.launchError (an error name); storeReview.showSheet = false
// makes the store decide not to show the sheet (its quota), and the launch ends at once.

enum class ReviewErrorCode {
    NoError = 0,
    StoreNotFound = 1,
    NetworkError = 2,
    InvalidRequest = 3,
    InternalError = 4,
    FlowAlreadyUsed = 5
};
[[nodiscard]] const char* ReviewErrorName(ReviewErrorCode code);
[[nodiscard]] bool ParseReviewError(std::string_view name, ReviewErrorCode& out);

struct ReviewInfo {
    int id = 0;
};

// One step of the review, polled across frames (co_await WaitUntil{[op] { return op->isDone(); }}) or
// answered through onDone.
class ReviewOperation {
public:
    [[nodiscard]] bool isDone() const { return done_; }
    [[nodiscard]] ReviewErrorCode error() const { return error_; }
    // The flow to launch (request operations that ended without an error).
    [[nodiscard]] const ReviewInfo& result() const { return info_; }
    std::function<void(ReviewOperation&)> onDone;

private:
    friend class StoreReview;
    bool done_ = false;
    ReviewErrorCode error_ = ReviewErrorCode::NoError;
    ReviewInfo info_;
};

class StoreReview {
public:
    explicit StoreReview(Engine& engine);
    ~StoreReview();
    StoreReview(const StoreReview&) = delete;
    StoreReview& operator=(const StoreReview&) = delete;

    [[nodiscard]] std::shared_ptr<ReviewOperation> RequestReviewFlow();
    [[nodiscard]] std::shared_ptr<ReviewOperation> LaunchReviewFlow(const ReviewInfo& info);

    [[nodiscard]] bool sheetOpen() const { return launch_ != nullptr; }
    // The sheet's controls, as taps would press them.
    void Rate(int stars);
    void Submit();
    void Later();
    [[nodiscard]] int stars() const { return stars_; }
    // Ratings the player submitted, in order (the store keeps them; the game never sees them).
    [[nodiscard]] const std::vector<int>& submitted() const { return submitted_; }
    [[nodiscard]] SceneObject* root() const { return root_.get(); }

private:
    void Complete(const std::shared_ptr<ReviewOperation>& op, ReviewErrorCode error);
    void CloseSheet();
    void Build();
    void ShowStars();
    void Teardown();

    EngineLink link_;
    MainQueue queue_;
    Timers timers_;
    int nextInfo_ = 1;
    std::vector<int> issued_, used_;
    std::shared_ptr<ReviewOperation> launch_;
    int stars_ = 0;
    std::vector<int> submitted_;
    Handle<SceneObject> root_;
    struct Ui;
    std::unique_ptr<Ui> ui_;
    Lifetime life_;  // what the callbacks it hands out check
};

}  // namespace engine::sdk
