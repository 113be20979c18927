/*
 * Writes screenshots through a coroutine that lets a frame pass before asking the engine for the
 * picture and waits again before reporting back. Capture starts that routine for callers, and
 * Update starts it for the F12 key with a time-stamped name. Both go through PathFor, which turns
 * the name into a file path.
 */
#include "framework/platform/ScreenShot.h"

#include <chrono>
#include <ctime>

#include "engine/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/render/Renderer.h"

namespace Client::Framework {

std::filesystem::path ScreenShot::PathFor(const engine::Engine* e, const std::string& file) {
    std::string name;
    for (char c : file) {
        bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
                  c == '.';
        // Path separators become underscores too: "a/b" turns into "a_b.png".
        name += ok ? c : '_';
    }
    while (!name.empty() && name.front() == '.') name.erase(name.begin());
    // Reached by an empty name and by one made only of dots, which the loop above strips.
    if (name.empty()) name = "screenshot";
    // The test is case-sensitive: "shot.png" stays as it is, while "shot.PNG" becomes
    // "shot.PNG.png".
    if (name.size() < 4 || name.substr(name.size() - 4) != ".png") name += ".png";
    std::filesystem::path dir = e && !e->dataDir().empty() ? e->dataDir() : std::filesystem::path(".");
    return dir / Folder / name;
}

void ScreenShot::Awake() {
    // One for the whole game: a second one goes away.
    if (HasInstance() && Instance() != this) {
        if (auto* o = sceneObject()) o->Destroy();
    }
}

void ScreenShot::Capture(const std::string& file, std::function<void()> beforeFunc,
                         std::function<void(const std::string&)> afterFunc) {
    StartRoutine(CaptureRoutine(file, std::move(beforeFunc), std::move(afterFunc)));
}

// The name and callbacks are taken by value, because the routine goes on after Capture's caller
// has returned and its arguments are gone.
engine::Routine ScreenShot::CaptureRoutine(std::string file, std::function<void()> before,
                                           std::function<void(const std::string&)> after) {
    if (before) before();
    // Gives changes made by before, such as hiding a button, a frame to take effect ahead of the
    // capture.
    co_await engine::NextFrame{};
    auto path = PathFor(engine(), file);
    std::error_code ec;
    std::filesystem::create_directories(path.parent_path(), ec);
    if (auto* e = engine()) {
        e->RequestScreenshot(path, [path](bool ok) {
            if (!ok) engine::Log::Warning("ScreenShot: could not write " + path.string());
        });
    }
    co_await engine::NextFrame{};
    co_await engine::WaitSecondsRealtime{0.3f};
    // Receives the path, not the outcome; a failed write is reported in the log.
    if (after) after(path.string());
}

void ScreenShot::Update() {
    auto* e = engine();
    // Headless runs ignore the key.
    if (!e || e->options().headless || !engine::Input::GetKeyDown(engine::Key::F12)) return;
    std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", std::localtime(&now));
    Capture(std::string("screenshot-") + stamp, {},
            [](const std::string& f) { engine::Log::Info("ScreenShot: " + f); });
}

LUMIROSE_COMPONENT(ScreenShot, "ScreenShot") {
    t.base<SystemBehaviour>();
    t.opFn("Capture", [](ScreenShot& s, const engine::CallArg& a) { s.Capture(a.asString()); });
}

}  // namespace Client::Framework
