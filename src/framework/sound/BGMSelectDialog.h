#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Signal.h"
#include "engine/ui/Button.h"
#include "engine/ui/ScrollRect.h"
#include "framework/ui/AnimationDialog.h"
#include "framework/ui/RowList.h"
#include "framework/ui/YesNoDialog.h"

namespace Client::Framework {

// The list of background music tracks: a press plays the track and asks whether to keep it; Yes saves
// the choice, No goes back to the saved track.
class BGMSelectDialog : public AnimationDialog {
public:
    struct BGMData {
        std::string file;
        std::string name;
    };
    static constexpr const char* SaveKey = "SoundBGMIndex";
    [[nodiscard]] static const std::vector<BGMData>& SoundBGMList();
    [[nodiscard]] static const std::vector<std::string>& SoundSEList();
    // The saved track (the first when nothing valid was saved).
    [[nodiscard]] static int SavedIndex();
    [[nodiscard]] static const BGMData& SavedTrack() { return SoundBGMList()[static_cast<size_t>(SavedIndex())]; }

    std::function<void(int)> onCompleted;
    engine::Handle<engine::ScrollRect> scroll;
    engine::Handle<engine::SceneObject> scrollRoot;
    engine::Handle<YesNoDialog> confirmDialog;
    std::string rowTemplate = "Prefabs/Dialogs/BGMButton";
    bool initalize = false;
    bool isActive = false;
    std::vector<engine::Handle<engine::Button>> buttonList;

    using AnimationDialog::Show;
    // onCompleted gets the chosen index, or -1 when the dialog was closed without a choice.
    void Show(std::function<void(int)> onCompleted);
    void OnClickClose();
    void OnClickButtons(int index);
    void OnBackKey() override { OnClickClose(); }

private:
    void BuildList();
    engine::Connections rowClicks_;
    RowList rows_;
};

}  // namespace Client::Framework
