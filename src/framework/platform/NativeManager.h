#pragma once
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "framework/core/Singleton.h"

namespace Client::Framework {

// The device's services as the game asks for them.
class INativeHelper : public SystemBehaviour {
public:
    using TimePoint = std::chrono::system_clock::time_point;
    virtual void ShortVibration() = 0;
    virtual void Vibration(int64_t id) = 0;
    virtual void VibrationCount(int count) = 0;
    virtual void SetLocalNotification(const std::string& comment, TimePoint dateTime) = 0;
    virtual void ClearLocalNitification() = 0;
};

// The system vibrator of the engine's device.
class VibrationAndroid {
public:
    static void Vibrate(engine::Engine* engine, int64_t milliseconds);
    [[nodiscard]] static bool isAndroid() { return true; }
};

// The iOS build's entry points; nothing happens here.
class VibrationIOS {
public:
    static void PlayShortVibration() {}
    static void PlayVibration(int) {}
    static void PlayVibrationCount(int) {}
};

// Vibrates for a number of milliseconds; local notifications are not offered.
class NativeHelperAndroid : public INativeHelper {
public:
    static constexpr const char* targetName = "Android";
    void ShortVibration() override {}
    void Vibration(int64_t millisec) override { VibrationAndroid::Vibrate(engine(), millisec); }
    void VibrationCount(int) override {}
    void SetLocalNotification(const std::string&, TimePoint) override {}
    void ClearLocalNitification() override {}
};

// The desktop build: vibrates as the phone does and shows local notifications through the simulated
// notification centre.
class NativeHelperDesktop : public NativeHelperAndroid {
public:
    static constexpr const char* targetName = "Desktop";
    void SetLocalNotification(const std::string& comment, TimePoint dateTime) override;
    void ClearLocalNitification() override;
};

// The game's door to device services: touch-feedback vibrations, the version text and local notifications.
class NativeManager : public GameSingleton<NativeManager> {
public:
    enum class VibrationType { Short = 0, Middle = 1, Long = 2 };
    using ResultDelegate = std::function<void(const std::string&)>;

    bool isVibration = false;
    int androidVibrationPower = 0;  // 0..4
    ResultDelegate resultCallback;

    void Vibration(VibrationType type);
    void VibrationByID(int) {}
    [[nodiscard]] std::string GetVersion() const;
    void SetLocalNotification(const std::string& comment, INativeHelper::TimePoint dateTime);
    void SetLocalNitificationAddTime(const std::string& comment, int64_t addTimeSeconds);
    void ClearLocalNitification();
    // Reads the vibration switch and strength from the saved preferences (the main screen's start).
    void ReadSettings();
    // Milliseconds of one vibration of a type at a strength step.
    [[nodiscard]] static int64_t Duration(VibrationType type, int power);

private:
    INativeHelper* helper();
    engine::Handle<INativeHelper> _helper;
};

}  // namespace Client::Framework
