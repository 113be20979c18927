#pragma once
#include <filesystem>
#include <functional>
#include <string>

#include "engine/core/Routine.h"
#include "framework/core/Singleton.h"

namespace engine {
class Engine;
}

namespace Client::Framework {

// Captures the screen into a PNG file in the data folder's "Screenshots/". In a window F12 takes one.
class ScreenShot : public GameSingleton<ScreenShot> {
public:
    static constexpr const char* Folder = "Screenshots";

    // before → end of frame → capture → end of frame → 0.3 s → after(file)
    void Capture(const std::string& file, std::function<void()> beforeFunc = {},
                 std::function<void(const std::string&)> afterFunc = {});
    // The PNG a name lands in, under the engine's data folder (the working folder without one): only
    // letters, digits, '-', '_' and '.' are kept, so a name can never leave the folder.
    [[nodiscard]] static std::filesystem::path PathFor(const engine::Engine* engine, const std::string& file);

    void Awake() override;
    void Update() override;

private:
    engine::Routine CaptureRoutine(std::string file, std::function<void()> before,
                                   std::function<void(const std::string&)> after);
};

}  // namespace Client::Framework
