// The account entries shared by the ranking tab and the menu: display name, device transfer, save file.
#include "game/screen/AccountScreens.h"

#include <cstdlib>

#include "engine/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/ObjectLoader.h"
#include "engine/core/Settings.h"
#include "engine/resources/Resources.h"
#include "engine/sdk/Sdk.h"
#include "engine/sdk/UrlOpener.h"
#include "engine/ui/Graphic.h"
#include "framework/core/EncryptedPlayerPrefs.h"
#include "framework/core/GameConfig.h"
#include "framework/core/SaveArchive.h"
#include "framework/ranking/LeaderBoardManager.h"
#include "framework/server/DeviceChangeManager.h"
#include "framework/ui/DialogHost.h"
#include "framework/ui/Observers.h"
#include "game/context/GameContext.h"
#include "game/controller/WholeSave.h"
#include "game/screen/DeviceChangeDialogs.h"

namespace Client::Game {
namespace {
using Framework::LeaderBoardManager;

constexpr const char* kNamePromptTitle = "请输入玩家名称（之后可以从菜单画面进行变更）";
constexpr const char* kMenuNamePromptTitle = "请输入玩家名称";
constexpr const char* kNameHint = "1～12个字符";
constexpr const char* kNameTemplate = "Prefabs/Ranking/DisplayNameDialog";
constexpr const char* kLoadingTemplate = "Prefabs/Ranking/LoadingIndicator";
constexpr const char* kShowPasswordTemplate = "Prefabs/Ranking/DeviceChangeShowPasswordDialog";
constexpr const char* kInputPasswordTemplate = "Prefabs/Ranking/DeviceChangeInputPasswordDialog";
constexpr const char* kAccountPanelTemplate = "Prefabs/Ranking/AccountPanel";
constexpr const char* kTransferTitle = "机型变更";
constexpr int kLoadingOrder = engine::CanvasPass::kOverlayOrder + 150;  // above dialogs, below flying coins

// The one answer that counts as consent; any other value leaves everything as it is.
constexpr int kYes = 1;

Framework::IDialogs& Dialogs(engine::Engine& engine) { return GameContext::Of(engine).dialogs(); }

// A dialog of the scene's dialog layer, made from its template on first use.
template <class T>
T* LayerDialog(engine::Engine& engine, const char* name, const char* templatePath) {
    return Framework::LayerDialog<T>(Dialogs(engine).layer(), name, templatePath);
}

// The code after a call does not wait for the player; whatever has to follow the click belongs in
// onClicked.
void Ok(engine::Engine& engine, const std::string& title, const std::string& message,
        std::function<void()> onClicked = {}) {
    Dialogs(engine).ShowOkDialog(title, message, std::move(onClicked));
}

// The transfer needs the maker's API; false (and the player told) without an address.
bool TransferReady(engine::Engine& engine) {
    auto* change = Framework::DeviceChangeManager::Instance();
    // Once initialized, later calls return here without looking at the address again.
    if (change->initialized) return true;
    if (engine::Settings::GetString("server.baseURL").empty()) {
        Ok(engine, kTransferTitle, "没有设定服务器，无法进行机型变更。");
        return false;
    }
    change->Initialize(Framework::GameConfig::BundleId);
    return true;
}

}  // namespace

// The folder as a player reads it: the home folder written as "~".
std::string ShortFolder(const std::filesystem::path& folder) {
    std::string text = folder.string();
    const char* home = std::getenv("HOME");
    // An empty HOME would count as the start of every path and turn "/data" into "~/data", so it
    // is treated like an unset one.
    if (home && *home) {
        std::string h = home;
        // The match must end at a folder border: with HOME "/home/user", "/home/user/data" becomes
        // "~/data", while "/home/user2" stays as it is.
        if (text.size() >= h.size() && text.compare(0, h.size(), h) == 0 &&
            (text.size() == h.size() || text[h.size()] == '/'))
            text = "~" + text.substr(h.size());
    }
    return text;
}

// An address without "?" is kept whole, since find then gives npos and substr takes everything.
std::string ShownAddress(const std::string& url) {
    // What a player needs to recognise the page: the address without its prefilled query.
    std::string shown = url.substr(0, url.find('?'));
    constexpr size_t kMost = 44;
    // The limit counts bytes, not characters: an address of 50 bytes keeps its first 43 and gets
    // the ellipsis, while one of exactly 44 is left alone.
    if (shown.size() > kMost) shown = shown.substr(0, kMost - 1) + "…";
    return shown;
}

void OpenAddressAndTell(engine::Engine& engine, const std::string& title, const std::string& url) {
    auto* opener = engine::sdk::ServiceOf<engine::sdk::UrlOpener>(&engine);
    // Holds its own copies of the title and the shortened address, because the opener may answer
    // after this function has returned. Both messages name the address, so the player can still go
    // there by hand.
    auto tell = [host = &engine, title, shown = ShownAddress(url)](bool opened) {
        if (opened)
            Ok(*host, title, "已在浏览器中打开：\n" + shown);
        else
            Ok(*host, title, "无法打开浏览器。\n请手动访问：\n" + shown);
    };
    // With no opener service the player gets the same message as for a browser that failed to
    // open.
    if (!opener) return tell(false);
    opener->Open(url, tell);
}

void OpenFolderAndTell(engine::Engine& engine, const std::string& title, const std::filesystem::path& folder) {
    auto* opener = engine::sdk::ServiceOf<engine::sdk::UrlOpener>(&engine);
    // Works like the address version, but shows the folder in its short form; if it can't be
    // opened, the player learns where the data lies.
    auto tell = [host = &engine, title, shown = ShortFolder(folder)](bool opened) {
        if (opened)
            Ok(*host, title, "已在文件管理器中打开：\n" + shown);
        else
            Ok(*host, title, "无法打开文件管理器。\n数据文件夹在：\n" + shown);
    };
    if (!opener) return tell(false);
    opener->OpenFolder(folder, tell);
}

namespace {

// Why a display name was refused, for the player.
std::string DisplayNameProblem(const engine::TextRules::NameCheck& check) {
    using Problem = engine::TextRules::NameCheck::Problem;
    switch (check.problem) {
        case Problem::NotUtf8:
            return "名称里有无法显示的文字。";
        case Problem::Invisible:
            return "名称不能包含看不见的字符。";
        case Problem::Bidi:
            return "名称不能包含改变文字方向的字符。";
        // Any problem not named above gets the sentence that states the length rule.
        default:
            return "请输入1～12个字符的名称。";
    }
}

}  // namespace

void SetLoading(bool shown) {
    auto* loading = Framework::LoadingContainer::Instance();
    auto* o = loading ? loading->sceneObject() : nullptr;
    if (!o) return;
    // The content is made on the first call, even one that only hides the mark. If the template
    // can't be loaded the container stays empty, and the next call tries again.
    if (o->childCount() == 0) {
        // Only a container without a parent is stretched and raised; one placed under another
        // object keeps its layout. A sorting order other than 0 is kept too.
        if (!o->parent()) {
            o->rect().Stretch();
            if (o->sortingOrder == 0) o->sortingOrder = kLoadingOrder;
        }
        auto tmpl = engine::Resources::LoadTemplate(kLoadingTemplate);
        if (auto* made = tmpl ? engine::ObjectLoader::InstantiateInto(*tmpl, o) : nullptr) made->SetActive(false);
    }
    loading->SetActive(shown);
}

void OpenDisplayNamePrompt(engine::Engine& engine, std::function<void()> onDone, NamePromptFrom from) {
    // The callbacks below share the one onDone, and a prompt that is opened again after a refusal
    // gets it passed on.
    auto done = std::make_shared<std::function<void()>>(std::move(onDone));
    auto finish = [done] {
        if (*done) (*done)();
    };
    auto* dialog = LayerDialog<Framework::InputTextDialog>(engine, "DisplayNameDialog", kNameTemplate);
    // A missing dialog counts as done, so a caller that goes on in onDone is not left waiting.
    if (!dialog) {
        finish();
        return;
    }
    // In the menu the player already is where the title would send them.
    dialog->SetTitle(from == NamePromptFrom::Menu ? kMenuNamePromptTitle : kNamePromptTitle);
    dialog->Show(
        LeaderBoardManager::SavedDisplayName(),
        [host = &engine, done, finish, from](const std::string& text) {
            // SetDisplayName decides whether the name is taken; this check supplies the reason for
            // a refusal and the cleaned text for the notice.
            const auto check = LeaderBoardManager::CheckDisplayName(text);
            if (LeaderBoardManager::Instance()->SetDisplayName(text)) {
                engine::Log::Info("[Ranking] display name set");
                // When control characters were removed, the player first sees the name as cleaned,
                // and finish runs only after that notice is confirmed.
                if (check.strippedControls)
                    Ok(*host, "玩家名称", "名称里的控制字符已删除：\n" + check.cleaned, finish);
                else
                    finish();
                return;
            }
            // Confirming the refusal opens the prompt again with the same onDone and origin. Its
            // field starts from the saved name, not from the text that was refused.
            Ok(*host, "名称不正确", DisplayNameProblem(check),
               [host, done, from] { OpenDisplayNamePrompt(*host, *done, from); });
        },
        finish);
    dialog->SetHint(kNameHint);
}

namespace {

// Old device: asks, then the server makes the password, then it is shown (or the failure said).
engine::Routine CreateTransferPassword(engine::Engine* engine) {
    auto& dialogs = Dialogs(*engine);
    const int answer = co_await dialogs.YesNo(
        "发行机型变更密码",
        "在新手机上输入密码，即可转移用户ID和钻石。\n金币、卡牌等其他数据不会转移。\n要发行密码吗？");
    if (answer != kYes) co_return;
    // The loading mark covers just the wait for the server and goes away before either outcome is
    // shown.
    SetLoading(true);
    // Turns the manager's callback into something the routine can await; it lives in the routine's
    // frame until the password arrives.
    engine::Completion<std::string> made;
    Framework::DeviceChangeManager::Instance()->CreatePassword(made.Callback());
    const std::string password = co_await made;
    SetLoading(false);
    // An empty string is how a failure arrives here; there is no separate error value.
    if (password.empty()) {
        Ok(*engine, kTransferTitle, "无法发行密码。\n请稍后再试。");
        co_return;
    }
    auto* dialog =
        LayerDialog<DeviceChangeShowPasswordDialog>(*engine, "DeviceChangeShowPasswordDialog", kShowPasswordTemplate);
    if (dialog) dialog->Show(password, nullptr);
}

}  // namespace

void OpenTransferPasswordCreation(engine::Engine& engine) {
    if (!TransferReady(engine)) return;
    // The routine goes on after this returns, so the engine it points to must outlive it. The
    // caller is not told how it ended.
    GameContext::Of(engine).Run(CreateTransferPassword(&engine));
}

void OpenTransferPasswordInput(engine::Engine& engine) {
    if (!TransferReady(engine)) return;
    auto* dialog =
        LayerDialog<DeviceChangeInputPasswordDialog>(engine, "DeviceChangeInputPasswordDialog", kInputPasswordTemplate);
    if (!dialog) return;
    dialog->Show([host = &engine](const std::string& typed) {
        // Blanks at both ends are cut, as pasted text often brings a space or a line break: " ab
        // 12 " becomes "ab 12", with the inner space kept.
        std::string password = typed;
        while (!password.empty() && std::isspace(static_cast<unsigned char>(password.back()))) password.pop_back();
        while (!password.empty() && std::isspace(static_cast<unsigned char>(password.front()))) password.erase(0, 1);
        // Input of nothing but blanks is answered like a wrong password, without asking the
        // server.
        if (password.empty()) {
            Ok(*host, kTransferTitle, Framework::DeviceChangeManager::WrongPasswordMessage);
            return;
        }
        SetLoading(true);
        Framework::DeviceChangeManager::Instance()->ChangeExecute(
            password, [host](bool ok, const std::string& message) {
                // Comes first, so the loading mark, which is drawn above dialogs, does not cover
                // the result. The message text comes from the manager for success and failure
                // alike; only the title is chosen here.
                SetLoading(false);
                Ok(*host, ok ? kTransferTitle : "机型变更失败", message);
            });
    });
}

// Export writes and import reads this same name, so a file copied into another computer's data
// folder is found without renaming. Without an engine the path falls back on the current
// directory.
std::filesystem::path SaveArchivePath(const engine::Engine* engine) {
    const auto folder = engine ? engine->dataDir() : std::filesystem::path(".");
    return folder / "lumirose-save.json";
}

void ExportSaveFile(engine::Engine& engine) {
    std::string error;
    const auto file = SaveArchivePath(&engine);
    if (!Framework::SaveArchive::Export(file, &error)) {
        // The exact error goes to the log; the player gets a plain sentence.
        engine::Log::Warning("[Save] export failed: " + error);
        Ok(engine, "导出存档", "无法导出存档。");
        return;
    }
    engine::Log::Info("[Save] exported to " + file.string());
    Ok(engine, "导出存档",
       "存档已导出为 " + file.filename().string() + "\n保存在数据文件夹：\n" + ShortFolder(file.parent_path()) +
           "\n复制到另一台电脑的数据文件夹后\n即可导入。");
}

// A name of its own keeps the backup written during an import from overwriting the file being
// imported.
std::filesystem::path SaveBackupPath(const engine::Engine* engine) {
    const auto folder = engine ? engine->dataDir() : std::filesystem::path(".");
    return folder / "lumirose-save.backup.json";
}

namespace {

// The player's sentence for an import that changed nothing.
std::string RefusalMessage(Framework::SaveArchive::Refusal refusal) {
    using Refusal = Framework::SaveArchive::Refusal;
    // Each sentence ends by saying that nothing was changed, so this fits only refusals that leave
    // the current save as it was.
    switch (refusal) {
        case Refusal::NotWhole:
            return "这不是一份完整的存档，\n没有做任何更改。";
        case Refusal::Unreadable:
            return "无法读取存档文件，\n没有做任何更改。";
        case Refusal::Disk:
            return "无法写入存档，\n没有做任何更改。";
        default:
            return "存档文件已损坏或不正确，\n没有做任何更改。";
    }
}

// Replaces the save with `file` when it is a whole save; `backup` (when given) first keeps the save
// that is replaced. Nothing changes, the backup included, unless the file would be taken.
void ReplaceSave(engine::Engine& engine, const std::filesystem::path& file, const std::filesystem::path& backup,
                 const std::string& title, const std::string& doneMessage) {
    // Which keys make a save whole depends on the CardTableKey value, and that is read from the
    // incoming file rather than from the current save.
    const auto whole = WholeSaveKeys(Framework::SaveArchive::PeekInt(file, CardTableKey));
    std::string error;
    auto refusal = Framework::SaveArchive::Refusal::None;
    // A negative result means refused. This trial run has to come before the backup: otherwise a
    // broken file would cost the player the backup of an earlier import.
    if (Framework::SaveArchive::Check(file, whole, &error, &refusal) < 0) {
        engine::Log::Warning("[Save] import refused: " + error);
        Ok(engine, title, RefusalMessage(refusal));
        return;
    }
    // An empty path means that no backup is wanted. When one is wanted but can't be written, the
    // import stops here with the current save still in place.
    if (!backup.empty() && !Framework::SaveArchive::Export(backup, &error)) {
        engine::Log::Warning("[Save] import refused: the current save could not be backed up: " + error);
        Ok(engine, title, "无法备份当前的存档，\n没有做任何更改。");
        return;
    }
    // Import can still refuse after the check has passed, for example when the disk can't be
    // written, so its result is tested again. Otherwise it is the number of entries taken over.
    const int count = Framework::SaveArchive::Import(file, whole, &error, &refusal);
    if (count < 0) {
        engine::Log::Warning("[Save] import refused: " + error);
        Ok(engine, title, RefusalMessage(refusal));
        return;
    }
    engine::Log::Info("[Save] imported " + std::to_string(count) + " entries");
    // The screens still hold the save they started with: from here on nothing of it is written over
    // the imported one.
    if (auto* store = Framework::EncryptedPlayerPrefs::Store()) store->Seal();
    Ok(engine, title, doneMessage);
}

// Asks first (Yes replaces the save), then puts the file in its place and says how it went.
engine::Routine ReplaceSaveAfterAsking(engine::Engine* engine, bool risky, std::string title, std::string question,
                                       std::filesystem::path file, std::filesystem::path backup,
                                       std::string doneMessage) {
    // The strings and paths are taken by value because the routine waits for the player, long
    // after the locals of the function that started it are gone.
    auto& dialogs = Dialogs(*engine);
    auto asked = risky ? dialogs.RiskyYesNo(title, question) : dialogs.YesNo(title, question);
    // Any answer but Yes ends the routine before a file is touched.
    if (co_await std::move(asked) != kYes) co_return;
    ReplaceSave(*engine, file, backup, title, doneMessage);
}

}  // namespace

void ImportSaveFile(engine::Engine& engine) {
    const auto file = SaveArchivePath(&engine);
    std::error_code ec;
    // The overload with ec does not throw; a folder that can't be read counts as a missing file.
    // Whether the content is usable is judged later, in ReplaceSave.
    if (!std::filesystem::exists(file, ec)) {
        Ok(engine, "导入存档",
           "数据文件夹里没有 " + file.filename().string() + "：\n" + ShortFolder(file.parent_path()));
        return;
    }
    // Asks through RiskyYesNo. The backup path is the same for each import, so it holds the save
    // from before the latest one that got that far.
    GameContext::Of(engine).Run(ReplaceSaveAfterAsking(
        &engine, true, "导入存档",
        "导入后当前的存档将被替换，\n重新启动游戏后生效。\n当前的存档会先备份，\n可从菜单恢复。要导入吗？", file,
        SaveBackupPath(&engine), "存档已导入。\n请重新启动游戏。\n重新启动前的进度不会被保存。"));
}

// Passes an empty backup path on purpose: saving the current state first would write to the very
// file that is about to be read, and the older save would be lost.
void RestoreSaveBackup(engine::Engine& engine) {
    const auto backup = SaveBackupPath(&engine);
    std::error_code ec;
    if (!std::filesystem::exists(backup, ec)) {
        Ok(engine, "恢复存档", "还没有导入前的备份。");
        return;
    }
    // The backup stays as it is, so the same save can be restored again.
    GameContext::Of(engine).Run(
        ReplaceSaveAfterAsking(&engine, false, "恢复存档",
                               "恢复最近一次导入前的存档，\n当前的存档将被替换，\n重新启动游戏后生效。\n要恢复吗？",
                               backup, {}, "已恢复导入前的存档。\n请重新启动游戏。\n重新启动前的进度不会被保存。"));
}

void OpenAccountPanel(engine::Engine& engine) {
    // Without the dialog there is nothing to open, and the call ends without a message.
    if (auto* panel = LayerDialog<AccountPanel>(engine, "AccountPanel", kAccountPanelTemplate)) panel->Open();
}

}  // namespace Client::Game
