#include "framework/ui/EffectQuality.h"

#include <algorithm>

#include "framework/core/GameConfig.h"
#include "framework/core/PlayerPrefsEx.h"

namespace Client::Framework {
namespace {
bool g_low = false;
}

void EffectQuality::Read() {
    g_low = PlayerPrefsEx::GetInt(GameConfig::Key(GameConfig::SaveKey::EffectOffMode), 0) != 0;
}

void EffectQuality::SetLow(bool low) { g_low = low; }

bool EffectQuality::Low() { return g_low; }

int EffectQuality::Particles(int count) {
    if (!g_low || count <= 0) return count;
    return std::max(1, count / 4);
}

}  // namespace Client::Framework
