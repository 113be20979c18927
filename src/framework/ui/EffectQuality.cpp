/*
 * Holds one low-quality flag for the whole process, loaded from the saved preferences or set
 * directly, and thins particle counts by it.
 */
#include "framework/ui/EffectQuality.h"

#include <algorithm>

#include "engine/core/Process.h"
#include "framework/core/GameConfig.h"
#include "framework/core/PlayerPrefsEx.h"

namespace Client::Framework {
namespace {
struct Mode {
    bool low = false;
};
bool& low() { return engine::Process().value_or<Mode>().low; }
}  // namespace

void EffectQuality::Read() {
    low() = PlayerPrefsEx::GetInt(GameConfig::Key(GameConfig::SaveKey::EffectOffMode), 0) != 0;
}

// Changes the running flag only; the saved preference stays as it was.
void EffectQuality::SetLow(bool isLow) { low() = isLow; }

bool EffectQuality::Low() { return low(); }

int EffectQuality::Particles(int count) {
    if (!low() || count <= 0) return count;
    // In low mode 10 becomes 2, while 3 / 4 gives 0 and is raised to 1.
    return std::max(1, count / 4);
}

}  // namespace Client::Framework
