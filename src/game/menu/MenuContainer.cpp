/*
 * Shows the settings menu in place of the game canvas and carries out its buttons. OnMenuButton
 * opens it and fills in the texts; OnClick reads a button's index as a ButtonType, changes the
 * setting and hands it to the sound or native layer. Refresh then rereads the current settings, so
 * the labels follow what is really set. ButtonType also picks the label in buttonList, so that
 * list must keep the order of the enum.
 */
#include "game/menu/MenuContainer.h"

#include "engine/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/core/Settings.h"
#include "engine/sdk/Sdk.h"
#include "engine/sdk/UrlOpener.h"
#include "framework/core/GameConfig.h"
#include "framework/core/PlayerPrefsEx.h"
#include "framework/platform/NativeManager.h"
#include "framework/scene/SceneManager.h"
#include "framework/server/UserIdManager.h"
#include "framework/sound/SoundManager.h"
#include "game/context/GameContext.h"
#include "game/menu/MenuDialog.h"
#include "game/screen/AccountScreens.h"

namespace Client::Game {
namespace {
using Framework::GameConfig;
using Framework::PlayerPrefsEx;

// Refresh reads and OnClick writes through these same two keys, which keeps label and setting
// together.
const std::string kVibration = GameConfig::Key(GameConfig::SaveKey::Vibration);
const std::string kPower = GameConfig::Key(GameConfig::SaveKey::AndroidVibrationPower);

}  // namespace

void MenuContainer::Awake() {
    if (auto* root = menuRoot.get()) root->SetActive(false);
}

// Looks at the root's own flag, not its parents'. Without a root the menu counts as closed, and
// OnClick then ignores every button.
bool MenuContainer::IsActive() const {
    auto* root = menuRoot.get();
    return root && root->activeSelf();
}

std::string MenuContainer::ReportURL(const std::string& version, const std::string& userId) {
    std::string url = engine::Settings::GetString("menu.reportURL",
                                                  "https://lumirose.example/report?platform={0}&version={1}&user={2}");
    // An empty id is sent as the word none, so the user field of the address is not left blank.
    return MenuDialog::FillLink(std::move(url), version, userId.empty() ? std::string("none") : userId);
}

void MenuContainer::Write(ButtonType type, const std::string& text) {
    // A label that the layout lacks, or an index past the end of the list, is skipped without an
    // error.
    auto i = static_cast<size_t>(type);
    if (i < buttonList.size())
        if (auto* t = buttonList[i].get()) t->text = text;
}

void MenuContainer::Refresh() {
    auto& volume = Framework::SoundManager::Instance()->volume;
    Write(ButtonType::BGM, "BGM : [" + MenuDialog::VolumeText(volume.BGM()) + "]");
    Write(ButtonType::SE, "SE : [" + MenuDialog::VolumeText(volume.SE()) + "]");
    Write(ButtonType::Vibration,
          std::string("振动 : [") + (PlayerPrefsEx::GetInt(kVibration, 0) == 1 ? "ON" : "OFF") + "]");
    // Stored strengths run from 0 to 4 and are shown as 1 to 5, so a stored 2 reads 3. The clamp
    // affects only the label; a value out of range stays in the preferences.
    int power = std::clamp(PlayerPrefsEx::GetInt(kPower, 0), 0, 4);
    Write(ButtonType::HitDispOFF, "振动力度 : [" + std::to_string(power + 1) + "]");
}

// The onClickMenuButton callback runs before anything is switched, while onClicked(0) comes once
// the menu is up and the canvas hidden. Cancel undoes the switch and reports onClicked(1).
void MenuContainer::OnMenuButton() {
    if (onClickMenuButton) onClickMenuButton();
    if (auto* root = menuRoot.get()) root->SetActive(true);
    if (auto* c = gameCanvas.get()) c->SetActive(false);
    if (onClicked) onClicked(0);
    size_t strength = static_cast<size_t>(ButtonType::HitDispOFF);
    // The label's parent is switched on at each opening, so the strength row appears even if the
    // layout has it turned off.
    if (strength < buttonList.size())
        if (auto* t = buttonList[strength].get())
            if (auto* o = t->sceneObject(); o && o->parent()) o->parent()->SetActive(true);
    if (auto* t = userIdText.get()) t->text = "用户ID : " + Framework::UserIdManager::Instance()->userId;
    if (auto* t = versionText.get()) t->text = "Ver. " + Framework::NativeManager::Instance()->GetVersion();
    Refresh();
}

void MenuContainer::OnClick(int index) {
    if (!IsActive()) return;
    auto& dialogs = GameContext::Of(*engine()).dialogs();
    // An open dialog blocks the buttons behind it, so a second press cannot stack another question
    // on the first.
    if (dialogs.IsActive()) return;
    auto& volume = Framework::SoundManager::Instance()->volume;
    auto* native = Framework::NativeManager::Instance();
    switch (static_cast<ButtonType>(index)) {
        case ButtonType::DebugReset:
            // Erasing the save cannot be undone, so it asks first.
            dialogs.ShowRiskyYesNoDialog("开发者重置", "删除所有存档数据，从头开始吗？", [](int result) {
                // Runs when the player answers, after OnClick has returned, and captures nothing
                // from the menu. Any result but 1 leaves the save alone.
                if (result != 1) return;
                engine::Log::Warning("MenuContainer: the developer reset erases every saved preference");
                PlayerPrefsEx::DeleteAll();
                // The emptied preferences are saved before the boot scene is loaded, so the
                // restart begins from the erased state.
                PlayerPrefsEx::Save();
                Framework::SceneManager::Instance()->Load("BootScene", 0.5f, "ColorFadeTransition");
            });
            return;
        case ButtonType::Cancel:
            if (auto* root = menuRoot.get()) root->SetActive(false);
            if (auto* c = gameCanvas.get()) c->SetActive(true);
            if (onClicked) onClicked(1);
            return;
        case ButtonType::BGM:
            volume.SetBGM(MenuDialog::NextVolume(volume.BGM()));
            break;
        case ButtonType::SE:
            volume.SetSE(MenuDialog::NextVolume(volume.SE()));
            break;
        case ButtonType::Vibration: {
            int next = PlayerPrefsEx::GetInt(kVibration, 0) == 0 ? 1 : 0;
            PlayerPrefsEx::SetInt(kVibration, next);
            // The native layer keeps its own copy of the switch, so it is updated along with the
            // preference. The short buzz plays only when switching on.
            native->isVibration = next == 1;
            if (next == 1) native->Vibration(Framework::NativeManager::VibrationType::Short);
            break;
        }
        case ButtonType::Report:
            OpenAddressAndTell(*engine(), "改善要求和错误报告",
                               ReportURL(native->GetVersion(), Framework::UserIdManager::Instance()->userId));
            return;
        case ButtonType::HitDispOFF: {
            int power = PlayerPrefsEx::GetInt(kPower, 0);
            // Steps 0, 1, 2, 3, 4 and back to 0. A negative stored value counts as 0 and becomes
            // 1, and one above 4 returns to 0.
            power = power >= 4 ? 0 : std::max(0, power) + 1;
            PlayerPrefsEx::SetInt(kPower, power);
            // The new strength is handed over before the buzz, so the player feels the one just
            // chosen.
            native->androidVibrationPower = power;
            native->Vibration(Framework::NativeManager::VibrationType::Short);
            break;
        }
        default:
            return;
    }
    // Reached only by the cases that break, those that change a setting shown on a label; the
    // others return earlier.
    Refresh();
}

LUMIROSE_COMPONENT(MenuContainer, "MenuContainer") {
    t.base<Framework::SystemBehaviour>();
    t.field("gameCanvas", &MenuContainer::gameCanvas);
    t.field("menuRoot", &MenuContainer::menuRoot);
    t.field("userIdText", &MenuContainer::userIdText);
    t.field("versionText", &MenuContainer::versionText);
    t.field("buttonList", &MenuContainer::buttonList);
    t.op("OnMenuButton", &MenuContainer::OnMenuButton);
    t.op("OnClick", &MenuContainer::OnClick);
}

}  // namespace Client::Game
