/*
 * Builds the menu's scrolling list and carries out what its rows do. Initialize turns entries
 * (index, label, action) into rows made from a template, and a press on a row travels by index to
 * OnClickButtons, which runs the matching action unless the menu is closing or another dialog is
 * up. Show builds the list on first use and refreshes the user id, version and save path each
 * time. Choosing a language or redeeming the promotion code ends by loading the boot scene. The
 * low-quality mode and the taken promotion are kept in PlayerPrefsEx, so both are read from there
 * when the rows are built.
 */
#include "game/menu/MenuDialog.h"

#include <cmath>

#include "engine/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/core/Settings.h"
#include "engine/net/HttpClient.h"
#include "engine/resources/Resources.h"
#include "engine/sdk/Sdk.h"
#include "engine/sdk/UrlOpener.h"
#include "engine/ui/EventSystem.h"
#include "framework/core/GameConfig.h"
#include "framework/core/PlayerPrefsEx.h"
#include "framework/data/LocalizeConfig.h"
#include "framework/data/TextMaster.h"
#include "framework/platform/NativeManager.h"
#include "framework/scene/SceneManager.h"
#include "framework/server/UserIdManager.h"
#include "framework/sound/SoundManager.h"
#include "game/context/GameContext.h"
#include "game/controller/ItemInventory.h"
#include "game/menu/MenuContainer.h"
#include "game/screen/AccountScreens.h"
#include "game/screen/DialogWiring.h"

namespace Client::Game {
namespace {
using Framework::GameConfig;
using Framework::PlayerPrefsEx;

// 0 while the gift is still open, 1 once it has been taken.
const std::string kYoyakuKey = GameConfig::Key(GameConfig::SaveKey::Yoyaku10Present);
// Nonzero means the low-quality mode is on.
const std::string kEffectKey = GameConfig::Key(GameConfig::SaveKey::EffectOffMode);

// Replaces every occurrence of the token. The search resumes after the inserted value, so a value
// that itself contains the token is not expanded again and cannot loop.
std::string Replace(std::string text, const std::string& token, const std::string& value) {
    for (auto at = text.find(token); at != std::string::npos; at = text.find(token, at + value.size()))
        text.replace(at, token.size(), value);
    return text;
}

}  // namespace

// A menu row acts as the finger goes down.
class MenuPressDown : public engine::Component, public engine::IPointerDownHandler {
public:
    // Empty until Initialize assigns it after adding the component, hence the test before the
    // call.
    std::function<void()> onDown;
    void OnPointerDown(engine::PointerEvent&) override {
        if (onDown) onDown();
    }
};

// Only exactly 0 reads "OFF"; 0.005 is cut down to "0%". The small addition comes before the
// truncation so that a product a hair under a whole number does not lose a percent: 0.75 gives
// 75.0001 and reads "75%".
std::string MenuDialog::VolumeText(float volume) {
    if (volume == 0.0f) return "OFF";
    return std::to_string(static_cast<int>(volume * 100.0f + 1e-4f)) + "%";
}

// The label is rebuilt from the format each time, because the text on screen no longer holds the
// "{0}" to replace. A null text is skipped.
void MenuDialog::UpdateSoundText(engine::Text* text, const std::string& format, float volume) {
    engine::Log::Info("volume" + std::to_string(volume));
    if (text) text->text = Replace(format, "{0}", VolumeText(volume));
}

// Steps up by a quarter and wraps to silence once past full: 0.75 gives 1.0, and 1.0 gives 1.25,
// which returns 0. The tolerance keeps a sum slightly over 1 from wrapping too early, and rounding
// to hundredths stops errors adding up over many presses. A volume off the grid keeps its offset,
// so 0.3 becomes 0.55, while 0.8 would reach 1.05 and wraps.
float MenuDialog::NextVolume(float volume) {
    float next = volume + 0.25f;
    if (next > 1.0f + 1e-4f) return 0.0f;
    return std::round(next * 100.0f) / 100.0f;
}

// The link is a setting with a built-in default. The default ends in an empty text field, which is
// left for the player to fill in.
std::string MenuDialog::FeedbackURL(const std::string& version, const std::string& userId) {
    std::string url = engine::Settings::GetString(
        "menu.formURL",
        "https://lumirose.example/feedback?entry.platform={0}&entry.version={1}&entry.user={2}&entry.text=");
    return FillLink(std::move(url), version, userId);
}

// Fills the tokens one after another. A token the link does not contain is passed over, so a
// setting may use only some of them.
std::string MenuDialog::FillLink(std::string url, const std::string& version, const std::string& userId) {
    url = Replace(std::move(url), "{0}", "android");
    url = Replace(std::move(url), "{1}", engine::HttpTransport::UrlEncode(version));
    return Replace(std::move(url), "{2}", engine::HttpTransport::UrlEncode(userId));
}

// Kept as a string, so leading zeros count when it is compared with the input.
std::string MenuDialog::PromotionCode() { return engine::Settings::GetString("menu.promotionCode", "0510"); }

// A wrong code and a gift already taken end in the same refusal. On a match nothing is granted
// yet: the flag, the item and the restart all wait for the success message's callback.
void MenuDialog::RedeemPromotionCode(Framework::IDialogs& dialogs, const std::string& input) {
    if (PlayerPrefsEx::GetInt(kYoyakuKey, 0) != 0 || input != PromotionCode()) {
        dialogs.ShowOkDialog("错误", "IDが違います", {});
        return;
    }
    dialogs.ShowOkDialog("成功输入优惠ID", "已经获得了「优惠物品」套装", [] {
        // Taken at most once per save: a second close or a second code cannot grant again.
        if (PlayerPrefsEx::GetInt(kYoyakuKey, 0) != 0) return;
        // The flag is written before the item is added, so running this callback again stops at
        // the check above.
        PlayerPrefsEx::SetInt(kYoyakuKey, 1);
        ItemInventory::Instance()->Add(Yoyaku10ProductId);
        Framework::SceneManager::Instance()->Load("BootScene", 0.5f, "ColorFadeTransition");
    });
}

// Builds the entries and their rows once; later calls return at the first check. The entries come
// first and the rows are made from them, in the same order.
void MenuDialog::Initialize() {
    engine::Log::Info(std::string("Initialize:") + (initalize ? "True" : "False"));
    if (initalize) return;
    auto* root = scrollRoot.get();
    auto tmpl = engine::Resources::LoadTemplate(entryTemplate);
    // Leaves before the flag is set, so the next Show tries again if the list root or the template
    // could not be found.
    if (!root || !tmpl) {
        engine::Log::Warning("MenuDialog: no list or entry template " + entryTemplate);
        return;
    }
    initalize = true;
    // Actions hold a handle instead of this, and look the menu up again when they run.
    auto self = handleAs<MenuDialog>();
    // Wraps a member function as an entry's action that does nothing once the handle no longer
    // yields the menu.
    auto run = [self](void (MenuDialog::*fn)()) {
        return [self, fn] {
            if (auto* d = self.get()) (d->*fn)();
        };
    };
    auto& volume = Framework::SoundManager::Instance()->volume;
    buttonList.clear();
    // The new volume is stored even if the menu is gone; only the label update needs the menu. The
    // format is repeated here and must match the entry's name, or the label would change its
    // wording after the first press.
    buttonList.push_back({BGM, "BGM {0}", [self] {
                              auto& v = Framework::SoundManager::Instance()->volume;
                              v.SetBGM(NextVolume(v.BGM()));
                              if (auto* d = self.get()) UpdateSoundText(d->bgmText.get(), "BGM {0}", v.BGM());
                          }});
    buttonList.push_back({SE, "SE {0}", [self] {
                              auto& v = Framework::SoundManager::Instance()->volume;
                              v.SetSE(NextVolume(v.SE()));
                              if (auto* d = self.get()) UpdateSoundText(d->seText.get(), "SE {0}", v.SE());
                          }});
    buttonList.push_back({EffectMode, "低画质处理 {0}", run(&MenuDialog::ToggleEffectMode)});
    buttonList.push_back({Feedback, "改善要求和错误报告", [self] {
                              std::string id = Framework::UserIdManager::Instance()->userId;
                              std::string url = FeedbackURL(Framework::NativeManager::Instance()->GetVersion(), id);
                              if (auto* d = self.get()) OpenAddressAndTell(*d->engine(), "改善要求和错误报告", url);
                          }});
    buttonList.push_back({Review, "评价", [self] {
                              if (auto* d = self.get())
                                  OpenAddressAndTell(*d->engine(), "评价", GameConfig::StoreURL());
                          }});
    // Decided when the list is built. Redeeming does not remove the row, but it marks the gift
    // taken and loads the boot scene.
    if (PlayerPrefsEx::GetInt(kYoyakuKey, 0) == 0)
        buttonList.push_back({Promotion, "输入优惠ID", run(&MenuDialog::AskPromotionCode)});
    buttonList.push_back({Language, "语言 / Language", run(&MenuDialog::ToggleLanguageList)});
    const auto& languages = Framework::LocalizeConfig::ShippedLanguages();
    for (size_t i = 0; i < languages.size(); ++i) {
        const std::string& language = languages[i];
        const bool current = language == Framework::LocalizeConfig::systemLanguage();
        // Each language gets its own index counted from LanguageChoice, so the third one is 18 and
        // its row is "MenuButton18". LanguageChoice must stay the highest Entry value, since every
        // index from there up is treated as a language.
        buttonList.push_back({LanguageChoice + static_cast<int>(i),
                              (current ? "✓ " : "") + Framework::AutoLocalizationModel::LanguageName(language),
                              [self, language, current] {
                                  // Pressing the language already in use does nothing, which
                                  // avoids a needless restart.
                                  if (auto* d = self.get(); d && !current) ChooseLanguage(*d->engine(), language);
                              }});
    }
    buttonList.push_back({Music, "选择背景音乐", [self] {
                              if (auto* d = self.get(); d && d->openMusicList)
                                  d->openMusicList();
                              else
                                  OpenMusicDialog(*d->engine());
                          }});
    buttonList.push_back({Settings, "振动和其他设置", [self] {
                              if (auto* d = self.get())
                                  if (auto* panel = d->settingsPanel.get()) panel->OnMenuButton();
                          }});
    buttonList.push_back({DataFolder, "打开数据文件夹", run(&MenuDialog::OpenDataFolder)});
    // The account: the same dialogs the ranking tab's account panel opens.
    buttonList.push_back({DisplayName, "更改玩家名称", [self] {
                              if (auto* d = self.get()) OpenDisplayNamePrompt(*d->engine(), {}, NamePromptFrom::Menu);
                          }});
    buttonList.push_back({TransferCreate, "机型变更：发行密码", [self] {
                              if (auto* d = self.get()) OpenTransferPasswordCreation(*d->engine());
                          }});
    buttonList.push_back({TransferInput, "机型变更：输入密码", [self] {
                              if (auto* d = self.get()) OpenTransferPasswordInput(*d->engine());
                          }});
    buttonList.push_back({SaveExport, "导出存档", [self] {
                              if (auto* d = self.get()) ExportSaveFile(*d->engine());
                          }});
    buttonList.push_back({SaveImport, "导入存档", [self] {
                              if (auto* d = self.get()) ImportSaveFile(*d->engine());
                          }});
    buttonList.push_back({SaveRestore, "恢复导入前的存档", [self] {
                              if (auto* d = self.get()) RestoreSaveBackup(*d->engine());
                          }});

    for (const ButtonData& entry : buttonList) {
        // The name carries the entry's index, not its position in the list, because
        // ToggleLanguageList finds rows by this name.
        auto* obj = rows_.Add(*tmpl, root, "MenuButton" + std::to_string(entry.index));
        if (!obj) continue;
        auto* press = obj->AddComponent<MenuPressDown>();
        int index = entry.index;
        // The press passes the index on rather than calling the action directly, so the checks in
        // OnClickButtons apply to every row.
        press->onDown = [self, index] {
            if (auto* d = self.get()) d->OnClickButtons(index);
        };
        auto* labelObj = obj->Find("Text");
        auto* label = labelObj ? labelObj->GetComponent<engine::Text>() : nullptr;
        if (!label) continue;
        switch (entry.index) {
            case BGM:
                // The handle is kept because this label changes later, when the volume is stepped;
                // the same goes for the SE and low-quality labels. Labels under default are
                // written only here.
                bgmText = label->handleAs<engine::Text>();
                UpdateSoundText(label, entry.name, volume.BGM());
                break;
            case SE:
                seText = label->handleAs<engine::Text>();
                UpdateSoundText(label, entry.name, volume.SE());
                break;
            case EffectMode:
                effectModeText = label->handleAs<engine::Text>();
                label->text = Replace(entry.name, "{0}", PlayerPrefsEx::GetInt(kEffectKey, 0) != 0 ? "ON" : "OFF");
                break;
            default:
                label->text = entry.name;
        }
        // The languages are listed by their own names, folded away until the language entry opens them.
        if (entry.index >= LanguageChoice) {
            label->localize = false;
            obj->SetActive(false);
        }
    }
    isActive = true;
}

// Flips every language row. They all start hidden and are switched together here, so the state of
// the last row found stands for the whole group.
void MenuDialog::ToggleLanguageList() {
    auto* root = scrollRoot.get();
    if (!root) return;
    const auto count = static_cast<int>(Framework::LocalizeConfig::ShippedLanguages().size());
    bool opened = false;
    for (int i = 0; i < count; ++i)
        if (auto* row = root->Find("MenuButton" + std::to_string(LanguageChoice + i))) {
            row->SetActive(!row->activeSelf());
            opened = row->activeSelf();
        }
    // The list scrolls by the rows it gained, so the languages come into view below their entry.
    auto* first = root->Find("MenuButton" + std::to_string(BGM));
    // BGM and SE are neighbours, so the distance between them is the height of one row step. With
    // a step of 80 and 4 languages the list moves by 320. Closing the group does not move it back.
    auto* second = root->Find("MenuButton" + std::to_string(SE));
    if (opened && first && second)
        root->rect().anchoredPosition.y +=
            std::abs(first->screenRect().y - second->screenRect().y) * static_cast<float>(count);
}

void MenuDialog::ChooseLanguage(engine::Engine& running, const std::string& language) {
    auto& dialogs = GameContext::Of(running).dialogs();
    engine::Log::Info("MenuDialog: language " + language);
    // Chosen at once, so the message below already reads in the new language.
    Framework::LocalizeConfig::setSystemLanguage(language, &running);
    const std::string message =
        Replace("语言已更改为{0}。\n游戏将重新启动。", "{0}", Framework::AutoLocalizationModel::LanguageName(language));
    // The restart is the message's callback, so the player can read the message before the scene
    // changes.
    dialogs.ShowOkDialog("语言", message,
                         [] { Framework::SceneManager::Instance()->Load("BootScene", 0.5f, "ColorFadeTransition"); });
}

// Initialize may build the rows here, so it runs before the texts are filled and before the base
// class shows the dialog. The texts are set on every call, so a user id that changed since the
// last opening is picked up.
void MenuDialog::Show(std::function<void()> closed) {
    SetActive(true);
    Initialize();
    if (auto* t = userIdText.get()) t->text = "用户ID : " + Framework::UserIdManager::Instance()->userId;
    if (auto* t = versionText.get()) t->text = "Ver. " + Framework::NativeManager::Instance()->GetVersion();
    if (auto* t = dataDirText.get()) {
        auto* e = engine();
        // Made absolute and normalized so the player sees a full path without "." or ".." steps;
        // without an engine the path stays empty.
        std::string dir = e ? std::filesystem::absolute(e->dataDir()).lexically_normal().string() : std::string();
        t->text = "存档位置 : " + dir;
    }
    isActive = true;
    if (auto* s = scroll.get()) s->setVerticalNormalizedPosition(1);
    AnimationDialog::Show(std::move(closed));
}

// A press is dropped while the menu is inactive or closing, or while a dialog is open, so one row
// cannot stack a second dialog on the first. An index with no entry does nothing.
void MenuDialog::OnClickButtons(int index) {
    if (!isActive || closing() || GameContext::Of(*engine()).dialogs().IsActive()) return;
    engine::Log::Info("MenuDialog.OnClickButtons:" + std::to_string(index));
    for (auto& entry : buttonList)
        if (entry.index == index) {
            if (entry.onExecute) entry.onExecute();
            return;
        }
}

void MenuDialog::OnClickClose() {
    if (!isActive || GameContext::Of(*engine()).dialogs().IsActive()) return;
    Close();
}

// The flag read here is the state before the press, so the stored value and the label are both its
// opposite: a stored 1 becomes 0 and the label reads "OFF".
void MenuDialog::ToggleEffectMode() {
    bool on = PlayerPrefsEx::GetInt(kEffectKey, 0) != 0;
    auto& dialogs = GameContext::Of(*engine()).dialogs();
    if (on)
        dialogs.ShowOkDialog("低画质处理 [关]", "已经变成了通常模式。", {});
    else
        dialogs.ShowOkDialog("低画质处理 [开]", "可以转换到低画质模式。游戏画面出现卡顿时请使用。", {});
    PlayerPrefsEx::SetInt(kEffectKey, on ? 0 : 1);
    if (auto* t = effectModeText.get()) t->text = std::string("低画质处理 ") + (on ? "OFF" : "ON");
}

// With no settings panel open, the back key follows the close button's path and is ignored while a
// dialog is up.
void MenuDialog::OnBackKey() {
    if (auto* panel = settingsPanel.get(); panel && panel->IsActive()) {
        panel->OnClick(static_cast<int>(MenuContainer::ButtonType::Cancel));
        return;
    }
    OnClickClose();
}

// Only result 1 goes on to the check. The callback holds the engine rather than the menu, so it
// does not need the menu to still exist when the answer arrives.
void MenuDialog::AskPromotionCode() {
    GameContext::Of(*engine()).dialogs().ShowInputDialog(
        "请输入优惠ID", "", [host = engine()](int result, const std::string& text) {
            if (result != 1) return;
            RedeemPromotionCode(GameContext::Of(*host).dialogs(), text);
        });
}

void MenuDialog::OpenDataFolder() {
    auto* e = engine();
    // An empty data directory stands for the working directory.
    auto folder = !e || e->dataDir().empty() ? std::filesystem::path(".") : e->dataDir();
    std::error_code ec;
    // The overload taking an error code reports a failed path lookup through it instead of
    // throwing a filesystem error.
    if (e) OpenFolderAndTell(*e, "打开数据文件夹", std::filesystem::absolute(folder, ec));
}

LUMIROSE_COMPONENT(MenuPressDown, "MenuPressDown") {}

LUMIROSE_COMPONENT(MenuDialog, "MenuDialog") {
    t.base<Framework::AnimationDialog>();
    // The BGM, SE and low-quality labels are not listed, because Initialize fills them from the
    // rows it creates.
    t.field("scroll", &MenuDialog::scroll);
    t.field("scrollRoot", &MenuDialog::scrollRoot);
    t.field("userIdText", &MenuDialog::userIdText);
    t.field("versionText", &MenuDialog::versionText);
    t.field("dataDirText", &MenuDialog::dataDirText);
    t.field("settingsPanel", &MenuDialog::settingsPanel);
    t.field("entryTemplate", &MenuDialog::entryTemplate);
    t.op("OnClickButtons", &MenuDialog::OnClickButtons);
    t.op("OnClickClose", &MenuDialog::OnClickClose);
}

}  // namespace Client::Game
