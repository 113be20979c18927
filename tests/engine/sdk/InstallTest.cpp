/*
 * Installs the whole set of SDK services on one engine and checks that ServiceOf finds the same
 * objects that InstallAll returned. It then uses the services directly and lets a ScriptRunner
 * check the results through the commands that InstallScriptCommands adds. The runner moves on from
 * the automation hook as the engine steps, so the commands have to be installed before the first
 * Step.
 */
#include <gtest/gtest.h>

#include "engine/audio/AudioSystem.h"
#include "engine/Engine.h"
#include "engine/automation/ScriptRunner.h"
#include "engine/debug/DevOverlay.h"
#include "engine/sdk/Ads.h"
#include "engine/sdk/Analytics.h"
#include "engine/sdk/NativeAlert.h"
#include "engine/sdk/RemoteConfig.h"
#include "engine/sdk/Sdk.h"
#include "engine/sdk/SdkFixture.h"
#include "engine/sdk/StoreReview.h"
#include "engine/sdk/UrlOpener.h"
#include "engine/sdk/Vibrator.h"

using namespace engine;
using namespace engine::sdk;

namespace {

using InstallTest = sdktest::SdkTest;

TEST_F(InstallTest, TheEngineOwnsEveryServiceUntilItQuits) {
    Services& s = InstallAll(*eng);
    EXPECT_EQ(eng->services(), &s);
    EXPECT_EQ(ServiceOf<AudioSystem>(eng.get()), s.audio.get());
    EXPECT_STREQ(s.audio->backend().name(), "null");
    EXPECT_EQ(ServiceOf<AdNetwork>(eng.get()), s.ads.get());
    EXPECT_EQ(ServiceOf<Analytics>(eng.get()), s.analytics.get());
    EXPECT_EQ(ServiceOf<RemoteConfig>(eng.get()), s.remoteConfig.get());
    EXPECT_EQ(ServiceOf<StoreReview>(eng.get()), s.storeReview.get());
    EXPECT_EQ(ServiceOf<Vibrator>(eng.get()), s.vibrator.get());
    EXPECT_EQ(ServiceOf<NativeAlert>(eng.get()), s.alerts.get());
    EXPECT_EQ(ServiceOf<UrlOpener>(eng.get()), s.urls.get());
    EXPECT_FALSE(s.devOverlay->active()) << "headless";

    auto ad = s.ads->CreateRewarded("unit");
    ad->Load();
    // The fixture sets the load delay to 0.1 s. These 0.2 s are 12 frames, enough for the advert
    // to be ready before Show.
    Seconds(0.2);
    ad->Show();
    s.alerts->ShowSelectDialog("确定吗？");
    s.vibrator->Vibrate(45);
    s.urls->Open("https://example.com/form");
    s.analytics->CustomEvent("ShowVideo", {{"default", "VideoBonus"}});
    // The script checks what the calls above left behind, such as the vibration of 45. It closes
    // the advert and runs a frame before it expects none on screen.
    ScriptRunner runner(*eng,
                        {"expect-ad rewarded", "ad-close", "frames 1", "expect-ad none", "alert cancel", "expect-active NativeAlert false",
                         "expect-vibration 45", "expect-url https://example.com/form", "expect-event ShowVideo", "expect-music none"},
                        "install.script");
    InstallScriptCommands(*eng, runner);
    eng->SetAutomation([&] { runner.BeforeFrame(); });
    // The limit of 30 steps ends the loop even if the script gets stuck, and the check below then
    // fails.
    for (int i = 0; i < 30 && !runner.finished(); ++i) eng->Step();
    EXPECT_TRUE(runner.finished());
    EXPECT_FALSE(runner.failed()) << runner.failure();

    // Quits while runner, which the hook captured by reference, is still alive. The services go
    // with the engine, so s must not be used after this.
    eng.reset();
}

TEST_F(InstallTest, ScriptCommandsFailWithAReason) {
    InstallAll(*eng);
    // No advert was shown, so this expectation has to fail, and the reason names what was found
    // instead.
    ScriptRunner runner(*eng, {"expect-ad interstitial"}, "fail.script");
    InstallScriptCommands(*eng, runner);
    eng->SetAutomation([&] { runner.BeforeFrame(); });
    for (int i = 0; i < 5 && !runner.finished(); ++i) eng->Step();
    EXPECT_TRUE(runner.failed());
    EXPECT_NE(runner.failure().find("the advert on screen is none"), std::string::npos) << runner.failure();
}

}  // namespace
