/*
 * Lets the player pick a background track from a list, hear it at once and then confirm or refuse
 * it. Show unlocks the dialog and builds the rows if they are not there yet; a row press plays the
 * track, locks further presses through isActive and asks for confirmation. Yes saves the index and
 * reports it, no returns to the saved track, and closing reports -1. The rows, the saved setting
 * and the callback all use the index into SoundBGMList.
 */
#include "framework/sound/BGMSelectDialog.h"

#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/resources/Resources.h"
#include "engine/ui/Text.h"
#include "framework/core/PlayerPrefsEx.h"
#include "framework/sound/SoundManager.h"

namespace Client::Framework {

const std::vector<BGMSelectDialog::BGMData>& BGMSelectDialog::SoundBGMList() {
    // The position in this list is what gets saved, so reordering or inserting entries changes
    // which track an already saved number selects.
    static const std::vector<BGMData> list = {{"tw009", "标题背景音乐"}, {"yumekatari", "游戏背景音乐"}};
    return list;
}

const std::vector<std::string>& BGMSelectDialog::SoundSEList() {
    static const std::vector<std::string> list = {"boo", "coin06", "click", "bosu11_c", "bosu12", "kansei", "long"};
    return list;
}

int BGMSelectDialog::SavedIndex() {
    int i = PlayerPrefsEx::GetInt(SaveKey, 0);
    // With two tracks, 0 and 1 pass, while a saved 2 or -1 falls back to 0. The stored number
    // itself is not rewritten here.
    if (i < 0 || i >= static_cast<int>(SoundBGMList().size())) {
        if (i != 0)
            engine::Log::Warning("BGMSelectDialog: saved track " + std::to_string(i) +
                                 " does not exist; playing the first");
        return 0;
    }
    return i;
}

void BGMSelectDialog::Show(std::function<void(int)> completed) {
    onCompleted = std::move(completed);
    isActive = true;
    SetActive(true);
    BuildList();
    if (auto* s = scroll.get()) s->setVerticalNormalizedPosition(1);
    AnimationDialog::Show(std::function<void()>{});
}

void BGMSelectDialog::BuildList() {
    if (initalize) return;
    auto* root = scrollRoot.get();
    if (!root) {
        engine::Log::Warning("BGMSelectDialog: no list to fill");
        return;
    }
    auto tmpl = engine::Resources::LoadTemplate(rowTemplate);
    if (!tmpl) {
        engine::Log::Warning("BGMSelectDialog: no row template " + rowTemplate);
        return;
    }
    // Set once the root and the template are found, so a build that failed earlier is tried again
    // at the next Show and a finished one does not add its rows twice.
    initalize = true;
    const auto& list = SoundBGMList();
    for (size_t i = 0; i < list.size(); ++i) {
        auto* row = rows_.Add(*tmpl, root, "BGMButton" + std::to_string(i));
        if (!row) continue;
        int index = static_cast<int>(i);
        auto self = handleAs<BGMSelectDialog>();
        if (auto* b = row->GetComponent<engine::Button>())
            rowClicks_ += b->onClick.AddListener([self, index] {
                // The handle is resolved at press time, so a press that outlives the dialog does
                // nothing.
                if (auto* d = self.get()) d->OnClickButtons(index);
            });
        if (auto* t = row->Find("Text"))
            if (auto* label = t->GetComponent<engine::Text>()) label->text = list[i].name;
        if (auto* t = row->Find("PointText"))
            if (auto* label = t->GetComponent<engine::Text>()) label->text = "25";
    }
}

void BGMSelectDialog::OnClickButtons(int index) {
    if (!isActive || index < 0 || index >= static_cast<int>(SoundBGMList().size())) return;
    auto* confirm = confirmDialog.get();
    // Blocks row and close presses while the confirmation is open; both answers below release it.
    isActive = false;
    const auto& track = SoundBGMList()[static_cast<size_t>(index)];
    SoundManager::Instance()->PlayBGM(track.file);
    auto self = handleAs<BGMSelectDialog>();
    auto yes = [self, index] {
        auto* d = self.get();
        if (!d) return;
        d->isActive = true;
        if (auto* c = d->confirmDialog.get()) c->Hide(nullptr);
        d->Close();
        PlayerPrefsEx::SetInt(SaveKey, index);
        if (d->onCompleted) d->onCompleted(index);
    };
    auto no = [self] {
        auto* d = self.get();
        if (!d) return;
        d->isActive = true;
        if (auto* c = d->confirmDialog.get()) c->Hide(nullptr);
        // The preview has replaced the music, and nothing has been saved yet, so SavedTrack still
        // names the earlier choice.
        SoundManager::Instance()->PlayBGM(SavedTrack().file);
    };
    if (!confirm) {
        engine::Log::Warning("BGMSelectDialog: no confirmation dialog; the track is kept");
        // Without a dialog to ask, the press counts as a yes and is saved and reported at once.
        yes();
        return;
    }
    std::string message = "「" + track.name + "」要更换背景音乐吗？";
    confirm->Show("", message, yes, no);
}

void BGMSelectDialog::OnClickClose() {
    if (!isActive) return;
    // -1 tells the caller that no track was chosen, as real indexes start at 0.
    if (onCompleted) onCompleted(-1);
    Close();
}

LUMIROSE_COMPONENT(BGMSelectDialog, "BGMSelectDialog") {
    t.base<AnimationDialog>();
    t.field("scroll", &BGMSelectDialog::scroll);
    t.field("scrollRoot", &BGMSelectDialog::scrollRoot);
    t.field("confirmDialog", &BGMSelectDialog::confirmDialog);
    t.field("rowTemplate", &BGMSelectDialog::rowTemplate);
    t.op("OnClickClose", &BGMSelectDialog::OnClickClose);
    t.op("OnClickButtons", &BGMSelectDialog::OnClickButtons);
    // Opens without a callback; a confirmed track is still saved by the dialog itself.
    t.opFn("Open", [](BGMSelectDialog& d, const engine::CallArg&) { d.Show(std::function<void(int)>{}); });
}

}  // namespace Client::Framework
