#pragma once
#include <string>

namespace Client::Framework {

// Constants of the game and the names of the frame's save keys.
struct GameConfig {
    static constexpr const char* BundleId = "com.brindlework.lumirose";
    static std::string StoreURL();   // a setting
    static std::string URLScheme();  // a setting
    static constexpr const char* ScreenShotFile = "screenshot";
    static constexpr const char* LineFeedCode = "\n";
    static constexpr float PixelUnit = 0.01f;
    static constexpr int MaxAreaCount = 5;
    static constexpr int StageMaxCount = 20;
    static constexpr int TiledWidth = 15;
    static constexpr int TiledHeight = 18;
    static constexpr int StageTiledId = 9;
    static constexpr float TiledChipSize = 58.0f;
    static constexpr float FallSpeedScale = 1.0f;
    static constexpr int StageClearAddCoin = 10;
    static constexpr int InterstitialInterval = 900;  // declared, never read
    static std::string ApplicationVersion();

    // Saved under the member's name.
    enum class SaveKey {
        StartUp,
        CurrentName,
        CurrentScore,
        RankingName,
        RankingScore,
        Vibration,
        AdsCount,
        AndroidVibrationPower,
        RemoveAd,
        SoundBGMIndex,
        Yoyaku10Present,
        EffectOffMode
    };
    static const char* Key(SaveKey k);

    // Names of the analytics events and their values, sent as the members' names.
    enum class AnalyticsEventKey { Progress = 0, ShowVideo = 1, Purchaser = 2 };
    enum class AnalyticsSubEventKey { StageIndex = 0, StageResult = 1, StageScore = 2, VideoType = 3, GemCount = 4 };
    enum class AnalyticsVideoType {
        MovieHealHeart = 0,
        MovieAdd3Move = 1,
        MovieClearCoinUp = 2,
        MovieStartAbility = 3
    };
    static const char* Name(AnalyticsEventKey k);  // in framework/analytics/AnalyticsKeys.cpp
    static const char* Name(AnalyticsSubEventKey k);
    static const char* Name(AnalyticsVideoType k);
};

struct SystemConfig {
    enum class SaveKey { FirstInstallVersion, MaterForceUpdated };
    static const char* Key(SaveKey k);
};

}  // namespace Client::Framework
