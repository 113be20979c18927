/*
 * Formats durations as clock text, reads the device clock in seconds and turns the line-break
 * marks of texts into real newlines.
 */
#include "framework/core/Utility.h"

#include <chrono>
#include <string_view>

#include "engine/core/Time.h"

namespace Client::Framework {

namespace {
// At least two digits, a minus sign in front of negative values.
std::string D2(int64_t v) {
    // The sign is put on after padding, so 7 gives "07" and -5 gives "-05".
    std::string digits = std::to_string(v < 0 ? -v : v);
    if (digits.size() < 2) digits.insert(0, 2 - digits.size(), '0');
    if (v < 0) digits.insert(digits.begin(), '-');
    return digits;
}
}  // namespace

int64_t Utility::GetUnixTime() {
    auto now = engine::DeviceClock::Now();
    return std::chrono::floor<std::chrono::seconds>(now.time_since_epoch()).count();
}

std::string Utility::UnixToHHMMSS(int64_t seconds) {
    // 90061 seconds give "25:01:01": 25 hours, then 3661 - 3600 = 61 seconds left over as one
    // minute and one second.
    return D2(seconds / 3600) + ":" + D2(seconds % 3600 / 60) + ":" + D2(seconds % 60);
}

std::string Utility::UnixToMMSS(int seconds) { return D2(seconds / 60) + ":" + D2(seconds % 60); }

std::string Utility::ConvertString(std::string text) {
    static constexpr std::string_view kYenN = "\xC2\xA5n";
    std::string out;
    out.reserve(text.size());
    for (size_t pos = 0; pos < text.size();) {
        // Near the end substr yields fewer bytes than the mark, which simply does not match.
        if (std::string_view(text).substr(pos, kYenN.size()) == kYenN) {
            out += '\n';
            pos += kYenN.size();
        } else {
            out += text[pos++];
        }
    }
    return out;
}

}  // namespace Client::Framework
