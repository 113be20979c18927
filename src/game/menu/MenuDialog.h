#pragma once
// The menu: volumes, music, the low-quality mode, feedback, the store page, the promotion code while
// the pre-registration gift is open, where the save lives, the player's account (display name, device
// transfer both ways, save export and import), the user id and the version.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "framework/core/Dialogs.h"
#include "framework/ui/AnimationDialog.h"
#include "framework/ui/RowList.h"

namespace Client::Game {

class MenuContainer;

class MenuDialog : public Framework::AnimationDialog {
public:
    struct ButtonData {
        int index = 0;
        std::string name;
        std::function<void()> onExecute = [] {};
    };
    enum Entry {
        BGM = 0,
        SE = 1,
        EffectMode = 2,
        Feedback = 3,
        Review = 4,
        Promotion = 5,
        Music = 6,
        Settings = 7,
        DataFolder = 8,
        DisplayName = 9,
        TransferCreate = 10,
        TransferInput = 11,
        SaveExport = 12,
        SaveImport = 13,
        SaveRestore = 14,
        Language = 15,
        // The shipped languages under the language entry, one each, shown while it is open.
        LanguageChoice = 16
    };
    static constexpr int Yoyaku10ProductId = 100;

    engine::Handle<engine::ScrollRect> scroll;
    engine::Handle<engine::SceneObject> scrollRoot;
    engine::Handle<engine::Text> userIdText;
    engine::Handle<engine::Text> versionText;
    engine::Handle<engine::Text> dataDirText;
    engine::Handle<MenuContainer> settingsPanel;
    std::string entryTemplate = "Prefabs/Menu/MenuButton";
    engine::Handle<engine::Text> bgmText;
    engine::Handle<engine::Text> seText;
    engine::Handle<engine::Text> effectModeText;
    std::vector<ButtonData> buttonList;
    bool isActive = false;
    bool initalize = false;
    // Opens the music list; empty: the dialog layer's own music list.
    std::function<void()> openMusicList;

    void Initialize();
    using AnimationDialog::Show;
    void Show(std::function<void()> onClosed) override;
    void OnClickButtons(int index);
    void OnClickClose();
    // Shows or hides the languages under the language entry.
    void ToggleLanguageList();
    // Saves the language, says the game restarts in it, then restarts at the boot scene.
    static void ChooseLanguage(engine::Engine& running, const std::string& language);
    // The settings panel over the menu closes first, as its cancel button does.
    void OnBackKey() override;

    // "OFF" for silence, else the whole percentage ("75%").
    [[nodiscard]] static std::string VolumeText(float volume);
    static void UpdateSoundText(engine::Text* text, const std::string& format, float volume);
    // The next volume of the 25% cycle: 0, 25, 50, 75, 100, OFF.
    [[nodiscard]] static float NextVolume(float volume);
    // The feedback form with its prefilled platform, version and user id.
    [[nodiscard]] static std::string FeedbackURL(const std::string& version, const std::string& userId);
    // A link setting with {0} the platform, {1} the version and {2} the user id, the last two URL-encoded.
    [[nodiscard]] static std::string FillLink(std::string url, const std::string& version, const std::string& userId);
    // The promotion code (a setting), compared as text.
    [[nodiscard]] static std::string PromotionCode();
    // Checks an entered code: a match grants the pre-registration bundle into the inbox once the
    // success message is closed, marks it taken and restarts at the boot scene.
    static void RedeemPromotionCode(Framework::IDialogs& dialogs, const std::string& input);

private:
    Framework::RowList rows_;
    void ToggleEffectMode();
    void AskPromotionCode();
    void OpenDataFolder();
};

}  // namespace Client::Game
