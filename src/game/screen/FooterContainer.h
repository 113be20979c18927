#pragma once
#include <functional>
#include <vector>

#include "engine/core/Handle.h"
#include "framework/core/SystemBehaviour.h"
#include "framework/ui/ButtonLooks.h"

namespace Client::Game {

// The main screen's bottom bar: the members, gacha and ranking tabs. A press gives a short vibration,
// lights its tab and hands the index to the scene, which swaps the dialogs. The members tab counts its
// openings and explains the screen the first time.
class FooterContainer : public Framework::SystemBehaviour {
public:
    enum class ButtonType { Equipment = 0, Gacha = 1, Ranking = 2, Num = 3 };
    static constexpr const char* MemberDialogOpenCountKey = "MemberDialogOpenCount";

    std::function<void(int index)> onClickButton;
    std::vector<engine::Handle<Framework::TabButton>> _tabButtonList;

    void OnClicked(int index);
    [[nodiscard]] int selected() const { return selected_; }

private:
    int selected_ = -1;
};

}  // namespace Client::Game
