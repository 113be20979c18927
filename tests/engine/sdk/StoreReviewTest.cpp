/*
 * Walks a store review through its two steps: a request that is answered later with a ReviewInfo,
 * and a launch that spends this info and may open a sheet. Request() performs the first step for
 * the tests and hands its info to LaunchReviewFlow. Settings under "storeReview." choose the error
 * of either step and whether a sheet appears, and taps on the sheet's objects play the part of the
 * player.
 */
#include <gtest/gtest.h>

#include "engine/sdk/SdkFixture.h"
#include "engine/sdk/StoreReview.h"

using namespace engine;
using namespace engine::sdk;

namespace {

class StoreReviewTest : public sdktest::SdkTest {
protected:
    void SetUp() override {
        SdkTest::SetUp();
        review = std::make_unique<StoreReview>(*eng);
    }
    void TearDown() override {
        // The review object was built on *eng, so it goes before the base fixture tears down.
        review.reset();
        SdkTest::TearDown();
    }
    ReviewInfo Request() {
        auto op = review->RequestReviewFlow();
        EXPECT_FALSE(op->isDone()) << "the store answers later";
        Seconds(0.1);
        EXPECT_TRUE(op->isDone());
        EXPECT_EQ(op->error(), ReviewErrorCode::NoError);
        return op->result();
    }
    std::unique_ptr<StoreReview> review;
};

TEST_F(StoreReviewTest, SheetTakesStarsAndEndsTheFlow) {
    auto launch = review->LaunchReviewFlow(Request());
    Frames(1);
    ASSERT_TRUE(Active("ReviewSheet/Panel/Stars/Star4"));
    TapObject("ReviewSheet/Panel/Submit");
    EXPECT_TRUE(review->sheetOpen()) << "submitting needs a star first";
    TapObject("ReviewSheet/Panel/Stars/Star4");
    EXPECT_EQ(review->stars(), 4);
    EXPECT_FALSE(launch->isDone());
    int called = 0;
    // Adds 1 for a call without error and 0 for one with an error, so the count of 1 below means a
    // single successful call.
    launch->onDone = [&](ReviewOperation& op) { called += op.error() == ReviewErrorCode::NoError; };
    TapObject("ReviewSheet/Panel/Submit");
    Frames(1);
    EXPECT_TRUE(launch->isDone());
    EXPECT_EQ(called, 1);
    EXPECT_EQ(review->submitted(), std::vector<int>{4});
    EXPECT_FALSE(Active("ReviewSheet"));

    auto later = review->LaunchReviewFlow(Request());
    Frames(1);
    TapObject("ReviewSheet/Panel/Later");
    Frames(1);
    EXPECT_TRUE(later->isDone());
    EXPECT_EQ(later->error(), ReviewErrorCode::NoError) << "the game is not told what the player chose";
    EXPECT_EQ(review->submitted().size(), 1u);
}

TEST_F(StoreReviewTest, ErrorsOfEachStep) {
    Settings::Set("storeReview.requestError", "NetworkError");
    auto request = review->RequestReviewFlow();
    Seconds(0.1);
    ASSERT_TRUE(request->isDone());
    EXPECT_EQ(request->error(), ReviewErrorCode::NetworkError);
    EXPECT_STREQ(ReviewErrorName(request->error()), "NetworkError");
    // A null value clears the setting; left in place, the error would also fail the Request()
    // below, which expects NoError.
    Settings::Set("storeReview.requestError", nullptr);

    ReviewInfo info = Request();
    Settings::Set("storeReview.launchError", "StoreNotFound");
    EXPECT_EQ(review->LaunchReviewFlow(info)->error(), ReviewErrorCode::StoreNotFound);
    Settings::Set("storeReview.launchError", nullptr);
    // The launch that failed with StoreNotFound already used up this info, so a retry needs a new
    // request.
    EXPECT_EQ(review->LaunchReviewFlow(info)->error(), ReviewErrorCode::FlowAlreadyUsed) << "a flow launches once";
    // An info made by hand, not handed out by a request, is refused.
    EXPECT_EQ(review->LaunchReviewFlow(ReviewInfo{77})->error(), ReviewErrorCode::InvalidRequest);
    EXPECT_FALSE(Active("ReviewSheet"));
}

TEST_F(StoreReviewTest, StoreMayShowNoSheet) {
    Settings::Set("storeReview.showSheet", false);
    auto launch = review->LaunchReviewFlow(Request());
    // With no sheet to wait for, the launch is done on return, before a frame runs.
    EXPECT_TRUE(launch->isDone());
    EXPECT_EQ(launch->error(), ReviewErrorCode::NoError);
    Frames(1);
    EXPECT_FALSE(Active("ReviewSheet"));
}

TEST_F(StoreReviewTest, SheetLooksLikeTheStoresSheet) {
    auto launch = review->LaunchReviewFlow(Request());
    // Five stars light Star3 as well, the one whose pixel is read below.
    review->Rate(5);
    Frames(1);
    EXPECT_TRUE(std::filesystem::exists(Shot("review-sheet")));
    Rect star = Find("ReviewSheet/Panel/Stars/Star3")->screenRect();
    // Pixel counts rows from the opposite edge to screenRect, so y is flipped: a centre at y 400
    // is read at row 736.
    Color c = Pixel(static_cast<int>(star.center().x), static_cast<int>(1136 - star.center().y));
    EXPECT_GT(c.r, 0.9f);
    EXPECT_LT(c.b, 0.4f) << "a lit star is amber";
}

}  // namespace
