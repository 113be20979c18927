/*
 * Turns date text into Unix seconds and back, and supplies the game's current time. DateTime holds
 * only the seconds: FromLocal and Parse reach them through mktime, while the getters and ToString
 * go back through LocalFields, so both directions depend on the device's time zone.
 * DateTimeEx::Now adds the stored offset to the device clock unless a debug time is pinned, and
 * the day, weekday and opening checks build on it. Synchronize sets that offset at initialization
 * and again on each resume.
 */
#include "framework/core/DateTimeEx.h"

#include <array>
#include <chrono>
#include <ctime>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Process.h"
#include "engine/core/Registry.h"
#include "engine/core/Settings.h"
#include "framework/core/Utility.h"

namespace Client::Framework {
namespace {
struct ClockOffsets {
    int64_t server = 0, diff = 0, debug = 0;
};
// The three accessors below return references into this one record, so a write through any of them
// changes what Now gives from then on.
ClockOffsets& offsets() { return engine::Process().value_or<ClockOffsets>(); }
}  // namespace

int64_t& DateTimeEx::serverUnixTime() { return offsets().server; }
int64_t& DateTimeEx::diffUnixTime() { return offsets().diff; }
int64_t& DateTimeEx::debugUnixTime() { return offsets().debug; }

namespace {
constexpr std::array<const char*, 7> kWeekdayNames = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                                      "Thursday", "Friday", "Saturday"};

std::tm LocalFields(int64_t unixSeconds) {
    std::time_t t = static_cast<std::time_t>(unixSeconds);
    std::tm fields{};
    localtime_r(&t, &fields);
    return fields;
}

bool IsLeapYear(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

// m must be 1 to 12, since it indexes the table; callers test the month first and rely on && or ||
// stopping there.
int DaysInMonth(int y, int m) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && IsLeapYear(y) ? 29 : kDays[m - 1];
}

// A run of 1..maxDigits decimal digits starting at pos.
bool ReadNumber(std::string_view s, size_t& pos, size_t minDigits, size_t maxDigits, int& out) {
    size_t start = pos;
    out = 0;
    while (pos < s.size() && pos - start < maxDigits && s[pos] >= '0' && s[pos] <= '9')
        out = out * 10 + (s[pos++] - '0');
    // A digit left over after maxDigits fails the read, so "12345" is refused rather than split
    // into 1234 and 5. The cap also keeps out far from overflow. On failure pos may already have
    // moved, so callers give up instead of trying another form.
    return pos - start >= minDigits && (pos >= s.size() || s[pos] < '0' || s[pos] > '9');
}

bool Expect(std::string_view s, size_t& pos, char c) {
    if (pos >= s.size() || s[pos] != c) return false;
    ++pos;
    return true;
}

struct Fields {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
};

// yyyy/M/d, yyyy-M-d or M/d/yyyy.
bool ParseDate(std::string_view s, Fields& f) {
    size_t pos = 0;
    int first = 0, second = 0, third = 0;
    size_t firstEnd = 0;
    if (!ReadNumber(s, pos, 1, 4, first)) return false;
    firstEnd = pos;
    if (pos >= s.size() || (s[pos] != '/' && s[pos] != '-')) return false;
    char sep = s[pos++];
    if (!ReadNumber(s, pos, 1, 2, second) || !Expect(s, pos, sep)) return false;
    size_t thirdStart = pos;
    if (!ReadNumber(s, pos, 1, 4, third) || pos != s.size()) return false;
    // Digit counts decide the order of the fields: "2024-1-5" has 4 digits first and 1 last, so
    // the year leads; "1/5/2024" has 1 first and 4 last, so the month leads, and only with
    // slashes. "1/5/24" fits neither and is refused.
    if (firstEnd == 4 && pos - thirdStart <= 2) {
        f.year = first, f.month = second, f.day = third;
    } else if (firstEnd <= 2 && pos - thirdStart == 4 && sep == '/') {
        f.month = first, f.day = second, f.year = third;
    } else {
        return false;
    }
    // The month range is tested before DaysInMonth is called. Leap years count here: 2024/2/29
    // passes, 2023/2/29 does not.
    return f.year >= 1 && f.month >= 1 && f.month <= 12 && f.day >= 1 && f.day <= DaysInMonth(f.year, f.month);
}

// H:m or H:m:s.
bool ParseTime(std::string_view s, Fields& f) {
    size_t pos = 0;
    if (!ReadNumber(s, pos, 1, 2, f.hour) || !Expect(s, pos, ':') || !ReadNumber(s, pos, 1, 2, f.minute)) return false;
    // With no second colon f.second keeps its 0, but once a colon is there the seconds must
    // follow: "9:03" passes, "9:03:" fails.
    if (pos < s.size() && (!Expect(s, pos, ':') || !ReadNumber(s, pos, 1, 2, f.second))) return false;
    return pos == s.size() && f.hour <= 23 && f.minute <= 59 && f.second <= 59;
}

std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

void AppendPadded(std::string& out, int value, int width) {
    std::string digits = std::to_string(value);
    // The comparison must come before the subtraction, which is unsigned and would wrap for a
    // number longer than width. Such a number is written whole, so width is a minimum.
    if (static_cast<int>(digits.size()) < width) out.append(static_cast<size_t>(width) - digits.size(), '0');
    out += digits;
}

// what names the bound in the log, so a bad row shows whether its opening or closing text is at
// fault.
std::optional<DateTime> ParseOrLog(const std::string& text, const char* what) {
    auto parsed = DateTime::Parse(text);
    if (!parsed)
        engine::Log::Warning(std::string("DateTimeEx.IsOpen: ") + what + " \"" + text + "\" is not a date-time");
    return parsed;
}
}  // namespace

// --- DateTime ---------------------------------------------------------------------------------------

std::optional<DateTime> DateTime::FromLocal(int year, int month, int day, int hour, int minute, int second) {
    if (year < 1 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month)) return std::nullopt;
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59) return std::nullopt;
    std::tm fields{};
    // std::tm counts years from 1900 and months from 0, so January 2024 is stored as 124 and 0.
    fields.tm_year = year - 1900;
    fields.tm_mon = month - 1;
    fields.tm_mday = day;
    fields.tm_hour = hour;
    fields.tm_min = minute;
    fields.tm_sec = second;
    fields.tm_isdst = -1;  // whatever daylight saving the zone has on that day
    return DateTime(static_cast<int64_t>(std::mktime(&fields)));
}

std::optional<DateTime> DateTime::Parse(std::string_view text) {
    text = Trim(text);
    // The first space or T ends the date. When there is none, split is npos, substr takes the
    // whole text and the time fields stay 0, so a bare date means local midnight.
    size_t split = text.find_first_of(" T");
    Fields f;
    if (!ParseDate(text.substr(0, split), f)) return std::nullopt;
    if (split != std::string_view::npos && !ParseTime(Trim(text.substr(split + 1)), f)) return std::nullopt;
    return FromLocal(f.year, f.month, f.day, f.hour, f.minute, f.second);
}

int DateTime::Year() const { return LocalFields(unix_).tm_year + 1900; }
int DateTime::Month() const { return LocalFields(unix_).tm_mon + 1; }
int DateTime::Day() const { return LocalFields(unix_).tm_mday; }
int DateTime::Hour() const { return LocalFields(unix_).tm_hour; }
int DateTime::Minute() const { return LocalFields(unix_).tm_min; }
int DateTime::Second() const { return LocalFields(unix_).tm_sec; }
Weekday DateTime::DayOfWeek() const { return static_cast<Weekday>(LocalFields(unix_).tm_wday); }

std::string DateTime::ToString(std::string_view format) const {
    std::tm t = LocalFields(unix_);
    std::string out;
    for (size_t i = 0; i < format.size();) {
        char c = format[i];
        // A run of one repeated letter is a single field and its length the padding width: at
        // 9:03, "H:mm" has runs of 1, 1 and 2 and gives "9:03".
        size_t run = 1;
        while (i + run < format.size() && format[i + run] == c) ++run;
        switch (c) {
            case 'y':
                AppendPadded(out, t.tm_year + 1900, static_cast<int>(run));
                break;
            case 'M':
                AppendPadded(out, t.tm_mon + 1, static_cast<int>(run));
                break;
            case 'd':
                if (run >= 4)
                    out += kWeekdayNames[static_cast<size_t>(t.tm_wday)];
                else
                    AppendPadded(out, t.tm_mday, static_cast<int>(run));
                break;
            case 'H':
                AppendPadded(out, t.tm_hour, static_cast<int>(run));
                break;
            case 'm':
                AppendPadded(out, t.tm_min, static_cast<int>(run));
                break;
            case 's':
                AppendPadded(out, t.tm_sec, static_cast<int>(run));
                break;
            default:
                // There is no escape, so literal text in a format must avoid the letters y, M, d,
                // H, m and s.
                out.append(run, c);
                break;
        }
        i += run;
    }
    return out;
}

std::string DateTime::ToString() const { return ToString("MM/dd/yyyy HH:mm:ss"); }

std::optional<Weekday> ParseWeekday(std::string_view englishName) {
    // The position in kWeekdayNames is the enum value, Sunday being 0, so the two must stay in the
    // same order; tm_wday counts the same way.
    for (size_t i = 0; i < kWeekdayNames.size(); ++i)
        if (englishName == kWeekdayNames[i]) return static_cast<Weekday>(i);
    return std::nullopt;
}

// --- DateTimeEx -------------------------------------------------------------------------------------

std::string DateTimeEx::TimeURL() { return engine::Settings::GetString("clock.timeUrl"); }

DateTime DateTimeEx::Now() {
    // A pinned time stands still: each call returns the same second until the value changes. Zero
    // or less means not pinned, so the epoch itself cannot be pinned.
    if (debugUnixTime() > 0) return FromUnixTime(debugUnixTime());
    return FromUnixTime(Utility::GetUnixTime() + diffUnixTime());
}

std::string DateTimeEx::Today() { return Now().ToString("yyyy/MM/dd"); }

Weekday DateTimeEx::DayOfWeek() { return Now().DayOfWeek(); }

bool DateTimeEx::IsDayOfWeek(const std::string& dayString) {
    auto weekday = ParseWeekday(dayString);
    if (!weekday) {
        engine::Log::Warning("DateTimeEx.IsDayOfWeek: \"" + dayString + "\" is not a weekday name");
        return false;
    }
    return IsDayOfWeek(*weekday);
}

bool DateTimeEx::IsDayOfWeek(Weekday weekday) { return DayOfWeek() == weekday; }

bool DateTimeEx::IsOpen(const std::string& openAt, const std::string& closeAt) {
    return IsOpenAt(openAt, closeAt, Now());
}

bool DateTimeEx::IsOpenAt(const std::string& openAt, const std::string& closeAt, DateTime now) {
    // Both texts are parsed before either result is tested, so one call logs both when both are
    // bad.
    auto open = ParseOrLog(openAt, "openAt");
    auto close = ParseOrLog(closeAt, "closeAt");
    // A closing text without a time means the start of that day: with closeAt "2024/01/05" the
    // period still counts as open at 00:00:00 and is closed one second later.
    return open && close && *open <= now && now <= *close;
}

std::string DateTimeEx::NowString() { return Now().ToString("yyyy/MM/dd H:mm:ss"); }

void DateTimeEx::Initialize(std::function<void()> onCompleted) {
    Synchronize();
    // Runs before Initialize returns and after the offset is set, so the callback can already use
    // Now.
    if (onCompleted) onCompleted();
}

void DateTimeEx::OnApplicationPause(bool paused) {
    // The device clock may have been changed while the game was paused, so the offset is taken
    // again on resume.
    if (!paused) Synchronize();
}

// The device clock is the reference, so the offset comes out 0 (or 1 across a second boundary).
void DateTimeEx::Synchronize() {
    serverUnixTime() = Utility::GetUnixTime();
    diffUnixTime() = serverUnixTime() - Utility::GetUnixTime();
    engine::Log::Info("与服务器相差" + std::to_string(diffUnixTime()) + "秒");
}

LUMIROSE_COMPONENT(DateTimeEx, "DateTimeEx") { t.base<SystemBehaviour>(); }

}  // namespace Client::Framework
