#pragma once
#include <compare>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "framework/core/Singleton.h"

namespace Client::Framework {

enum class Weekday { Sunday = 0, Monday, Tuesday, Wednesday, Thursday, Friday, Saturday };

// One moment to the second; its calendar fields are the device's local time.
class DateTime {
public:
    constexpr DateTime() = default;
    constexpr explicit DateTime(int64_t unixSeconds) : unix_(unixSeconds) {}
    // A local date and time; nothing when the fields name no such day or time.
    [[nodiscard]] static std::optional<DateTime> FromLocal(int year, int month, int day, int hour = 0, int minute = 0,
                                                           int second = 0);
    // The forms the game's data and saves use, local time, with 1 or 2 digits for every field but the year:
    //   yyyy/MM/dd HH:mm:ss   yyyy-MM-dd HH:mm:ss   yyyy-MM-ddTHH:mm:ss   MM/dd/yyyy HH:mm:ss
    // the seconds or the whole time may be left out. Anything else gives nothing.
    [[nodiscard]] static std::optional<DateTime> Parse(std::string_view text);

    [[nodiscard]] constexpr int64_t unixSeconds() const { return unix_; }
    [[nodiscard]] int Year() const;
    [[nodiscard]] int Month() const;
    [[nodiscard]] int Day() const;
    [[nodiscard]] int Hour() const;
    [[nodiscard]] int Minute() const;
    [[nodiscard]] int Second() const;
    [[nodiscard]] Weekday DayOfWeek() const;

    [[nodiscard]] constexpr DateTime AddSeconds(int64_t s) const { return DateTime(unix_ + s); }
    [[nodiscard]] constexpr DateTime AddMinutes(int64_t m) const { return DateTime(unix_ + m * 60); }

    // Pattern letters yyyy, MM/M, dd/d, HH/H, mm/m, ss/s, dddd (English weekday); other characters as they are.
    [[nodiscard]] std::string ToString(std::string_view format) const;
    // The device's default form, "MM/dd/yyyy HH:mm:ss"; Parse reads it back.
    [[nodiscard]] std::string ToString() const;

    constexpr auto operator<=>(const DateTime&) const = default;

private:
    int64_t unix_ = 0;
};

[[nodiscard]] std::optional<Weekday> ParseWeekday(std::string_view englishName);

// The game clock: the device clock plus an offset to a reference clock (0 here, the device being the
// reference), to whole seconds, pinnable for tests. Every date compared with saved data comes from here.
class DateTimeEx : public GameSingleton<DateTimeEx> {
public:
    static constexpr DateTime UNIX_EPOCH{0};
    static inline const std::string cultureInfo = "ja-JP";
    // The clock's offsets, in the process's state (a process reset sets them back to 0).
    [[nodiscard]] static int64_t& serverUnixTime();
    [[nodiscard]] static int64_t& diffUnixTime();
    [[nodiscard]] static int64_t& debugUnixTime();

    // The answer record of a public time service; kept for a reference clock the game does not query.
    struct TimeClass {
        std::string id;
        double it = 0;
        double st = 0;
        int leap = 0;
        int next = 0;
        int step = 0;
    };
    [[nodiscard]] static std::string TimeURL();

    [[nodiscard]] static DateTime Now();
    [[nodiscard]] static std::string Today();
    [[nodiscard]] static Weekday DayOfWeek();
    // "Sunday" … "Saturday", exact case; another text is logged and never matches.
    [[nodiscard]] static bool IsDayOfWeek(const std::string& dayString);
    [[nodiscard]] static bool IsDayOfWeek(Weekday weekday);
    // openAt <= Now <= closeAt, both ends included; a text that is no date-time is logged and closed.
    [[nodiscard]] bool IsOpen(const std::string& openAt, const std::string& closeAt);
    [[nodiscard]] static bool IsOpenAt(const std::string& openAt, const std::string& closeAt, DateTime now);
    // Now in the ja-JP form, e.g. "2024/01/05 9:03:07".
    [[nodiscard]] static std::string NowString();

    [[nodiscard]] static int64_t ToUnixTime(DateTime dateTime) { return dateTime.unixSeconds(); }
    [[nodiscard]] static DateTime FromUnixTime(int64_t unixTime) { return DateTime(unixTime); }
    static void SetDebugDateTime(DateTime dateTime) { debugUnixTime() = ToUnixTime(dateTime); }

    using GameSingleton<DateTimeEx>::Initialize;
    void Initialize(std::function<void()> onCompleted);
    void OnApplicationPause(bool paused) override;

private:
    static void Synchronize();
};

}  // namespace Client::Framework
