/*
 * Handles a press on the bottom bar's tabs, from the range check to the scene's callback. An index
 * outside 0 to 2 is logged and changes nothing.
 */
#include "game/screen/FooterContainer.h"

#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "framework/core/PlayerPrefsEx.h"
#include "framework/platform/NativeManager.h"
#include "game/context/GameContext.h"

namespace Client::Game {

void FooterContainer::OnClicked(int index) {
    if (index < 0 || index >= static_cast<int>(ButtonType::Num)) {
        engine::Log::Warning("FooterContainer: no tab " + std::to_string(index));
        return;
    }
    Framework::NativeManager::Instance()->Vibration(Framework::NativeManager::VibrationType::Short);
    if (index == static_cast<int>(ButtonType::Equipment)) {
        // The count is read before it is raised: the first press reads 0, stores 1 and shows the
        // explanation, the second reads 1 and shows none. Pressing the tab again while it is
        // selected counts too.
        int count = Framework::PlayerPrefsEx::GetInt(MemberDialogOpenCountKey, 0);
        Framework::PlayerPrefsEx::SetInt(MemberDialogOpenCountKey, count + 1);
        if (count == 0)
            GameContext::Of(*engine()).dialogs().ShowOkDialog(
                "说明", "在这里可以确认获得的偶像和\n成员的升级\n组内成员的设定等", {});
    }
    for (size_t i = 0; i < _tabButtonList.size(); ++i)
        if (auto* tab = _tabButtonList[i].get()) tab->SetActive(static_cast<int>(i) == index);
    // Set before the callback runs, so code called from it already reads the new index from
    // selected().
    selected_ = index;
    if (onClickButton) onClickButton(index);
}

LUMIROSE_COMPONENT(FooterContainer, "FooterContainer") {
    t.base<Framework::SystemBehaviour>();
    t.field("_tabButtonList", &FooterContainer::_tabButtonList);
    t.op("OnClicked", &FooterContainer::OnClicked);
}

}  // namespace Client::Game
