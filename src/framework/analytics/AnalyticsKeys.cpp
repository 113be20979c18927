// The analytics vocabulary of the game configuration, as text.
#include "framework/core/GameConfig.h"

namespace Client::Framework {

// The texts are string literals, valid for the whole run, so callers neither copy nor free them.
// The switch has no default case, which lets a compiler warn when a new enumerator has no text
// here.
const char* GameConfig::Name(AnalyticsEventKey k) {
    switch (k) {
        case AnalyticsEventKey::Progress:
            return "Progress";
        case AnalyticsEventKey::ShowVideo:
            return "ShowVideo";
        case AnalyticsEventKey::Purchaser:
            return "Purchaser";
    }
    // Reached only by a value that matches no case, such as one cast from an integer; the result
    // is never null.
    return "Progress";
}

const char* GameConfig::Name(AnalyticsSubEventKey k) {
    switch (k) {
        case AnalyticsSubEventKey::StageIndex:
            return "StageIndex";
        case AnalyticsSubEventKey::StageResult:
            return "StageResult";
        case AnalyticsSubEventKey::StageScore:
            return "StageScore";
        case AnalyticsSubEventKey::VideoType:
            return "VideoType";
        case AnalyticsSubEventKey::GemCount:
            return "GemCount";
    }
    // The same fallback as above: an unmatched value gets the first enumerator's text.
    return "StageIndex";
}

const char* GameConfig::Name(AnalyticsVideoType k) {
    switch (k) {
        case AnalyticsVideoType::MovieHealHeart:
            return "MovieHealHeart";
        case AnalyticsVideoType::MovieAdd3Move:
            return "MovieAdd3Move";
        case AnalyticsVideoType::MovieClearCoinUp:
            return "MovieClearCoinUp";
        case AnalyticsVideoType::MovieStartAbility:
            return "MovieStartAbility";
    }
    // An unmatched value reads as MovieHealHeart.
    return "MovieHealHeart";
}

}  // namespace Client::Framework
