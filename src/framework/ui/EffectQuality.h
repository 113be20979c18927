#pragma once

namespace Client::Framework {

// The low-quality mode (saved "EffectOffMode", read when the main screen starts): particle bursts
// spawn a quarter of their particles, the flying coins are fewer and the tap ring is left out.
class EffectQuality {
public:
    // Reads the saved mode; the effects follow it from now on.
    static void Read();
    static void SetLow(bool low);
    [[nodiscard]] static bool Low();
    // How many of `count` particles to spawn (at least one of a non-empty burst).
    [[nodiscard]] static int Particles(int count);
};

}  // namespace Client::Framework
