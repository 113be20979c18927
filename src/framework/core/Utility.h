#pragma once
#include <cstdint>
#include <string>

namespace Client::Framework {

// Small helpers over the raw device clock and texts.
class Utility {
public:
    // The device clock in whole Unix seconds, without the game clock's offset.
    [[nodiscard]] static int64_t GetUnixTime();
    // "HH:MM:SS", hours not wrapped at 24.
    [[nodiscard]] static std::string UnixToHHMMSS(int64_t seconds);
    // "MM:SS", minutes not wrapped at 60.
    [[nodiscard]] static std::string UnixToMMSS(int seconds);
    [[nodiscard]] static bool IsBit(int flag, int bit) { return (flag & bit) != 0; }
    static void ClearBit(int& flag, int bit) { flag &= ~bit; }
    // Master texts write a line break as the yen sign followed by n.
    [[nodiscard]] static std::string ConvertString(std::string text);
};

}  // namespace Client::Framework
