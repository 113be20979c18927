#include "framework/debug/CommonSceneDebug.h"

#include <filesystem>

#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/sdk/Analytics.h"
#include "framework/core/PlayerPrefsEx.h"
#include "framework/data/DaoLoader.h"
#include "framework/debug/DebugLogWindow.h"

namespace Client::Framework {

void CommonSceneDebug::SetupDebugMenu() {
    AddLabel("通用菜单");
    AddButton("Close", [this] { SwitchDebugWindow(false); });
    AddButton("SaveClear", [this] {
        SaveClear(engine());
        SwitchDebugWindow(false);
    });
    AddButton("DebugLog", [] {
        auto* window = DebugLogWindow::Instance();
        window->SetActive(!window->activeSelf());
    });
    AddLine();
    // The player's privacy switch is off: say so where the developer looks for events.
    if (!engine::sdk::Analytics::Enabled()) AddLabel("数据统计已关闭（analytics=false）：不记录任何事件");
}

void CommonSceneDebug::SaveClear(const engine::Engine* engine) {
    PlayerPrefsEx::DeleteAll();
    PlayerPrefsEx::Save();
    // The cached master files go too, so the next start fetches every table again. The tables in
    // memory stay: the screens that are open keep working until the game is restarted.
    std::error_code ec;
    auto folder = IDaoLoader::CacheFolder(engine);
    for (auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        if (entry.is_regular_file(ec)) std::filesystem::remove(entry.path(), ec);
    }
    engine::Log::Info("SaveClear: the saved data and the cached master data are deleted");
}

void CommonSceneDebug::_ToggleBGM() { engine::Log::Info("BGM On/OFF"); }

LUMIROSE_COMPONENT(CommonSceneDebug, "CommonSceneDebug") { t.base<DebugMenuBase>(); }

}  // namespace Client::Framework
