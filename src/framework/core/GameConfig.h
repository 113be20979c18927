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
    enum class SaveKey { StartUp, CurrentName, CurrentScore, RankingName, RankingScore, Vibration, AdsCount,
                         AndroidVibrationPower, RemoveAd, SoundBGMIndex, Yoyaku10Present, EffectOffMode };
    static const char* Key(SaveKey k);
};

struct SystemConfig {
    enum class SaveKey { FirstInstallVersion, MaterForceUpdated };
    static const char* Key(SaveKey k);
};

}  // namespace Client::Framework
