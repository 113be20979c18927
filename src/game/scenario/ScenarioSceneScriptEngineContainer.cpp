/*
 * Carries out the script engine's display commands by switching scene objects on and off and
 * filling in texts and sprites. A story line is reported done at once, while a choice row stores
 * its completion callback until a button click reaches OnChoice, which answers with the chosen
 * label. The stored callback and the label list belong together: Text fills both, OnChoice uses
 * them and End drops the callback. Scene objects are reached through handles that are tested
 * before use, so an unassigned one is skipped.
 */
#include "game/scenario/ScenarioSceneScriptEngineContainer.h"

#include <sstream>

#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/ui/Button.h"
#include "framework/core/ResourceManager.h"
#include "framework/scripts/ScriptEngine.h"

namespace Client::Game {
namespace {

void Show(const engine::Handle<engine::SceneObject>& h, bool on) {
    if (auto* o = h.get()) o->SetActive(on);
}

// "a|b" gives two items and "a||b" keeps the empty middle one. An empty text gives none, and a
// trailing "|" adds no empty item.
std::vector<std::string> SplitChoices(const std::string& text) {
    std::vector<std::string> out;
    std::stringstream in(text);
    std::string item;
    while (std::getline(in, item, '|')) out.push_back(item);
    return out;
}

}  // namespace

void ScenarioSceneScriptEngineContainer::Initialize(Framework::ScriptEngine* engine) {
    ScriptEngineContainer::Initialize(engine);
    // Listeners are added on the first call only; a repeated Initialize would otherwise make one
    // click call OnChoice several times.
    if (!hooked_) {
        hooked_ = true;
        for (size_t i = 0; i < choiceButtons.size(); ++i)
            if (auto* obj = choiceButtons[i].get())
                if (auto* button = obj->GetComponent<engine::Button>())
                    // The buttons are other objects: the listener checks this container is still there.
                    button->onClick
                        .AddListener([self = handleAs<ScenarioSceneScriptEngineContainer>(), i] {
                            if (auto* container = self.get()) container->OnChoice(static_cast<int>(i));
                        })
                        .Release();
    }
    HideChoices();
}

void ScenarioSceneScriptEngineContainer::CreateBg(const std::string& spriteName, const std::string& sheetPath) {
    auto* img = sheetBg.get();
    // Without a sheet path, or without an image to draw on, the plain background object is used
    // and spriteName is ignored.
    if (sheetPath.empty() || !img) {
        Show(bgObject, true);
        if (img) img->sceneObject()->SetActive(false);
        return;
    }
    // The sprite name doubles as the sheet's file name: path "bg/" and sprite "room" look for
    // "room" in sheet "bg/room", then fall back on loading "bg/room#room".
    const std::string sheet = sheetPath + spriteName;
    auto* rm = Framework::ResourceManager::Instance();
    auto sprite = rm->GetSprite(sheet, spriteName);
    if (!sprite) sprite = engine::Resources::LoadSprite(sheet + "#" + spriteName);
    if (!sprite) {
        engine::Log::Warning("[ScriptEngine] CreateBg: no sprite " + spriteName + " in " + sheet);
        Show(bgObject, true);
        return;
    }
    img->sprite = sprite;
    img->sceneObject()->SetActive(true);
}

void ScenarioSceneScriptEngineContainer::HideBg() {
    Show(bgObject, false);
    if (auto* img = sheetBg.get()) img->sceneObject()->SetActive(false);
}

void ScenarioSceneScriptEngineContainer::CreateMaskBg(float x, float y, float w, float h) {
    if (auto* mask = maskObserver.get()) {
        mask->rect().anchoredPosition = {x, y};
        mask->rect().sizeDelta = {w, h};
        mask->SetActive(true);
    }
    if (auto* arrow = arrowObject.get()) {
        // The pointer sits beyond the rectangle on the side towards the middle of the screen.
        const bool above = y > 0;
        // With y = 100 and h = 40 the pointer lands at 60 and is flipped; with y = -100 it lands
        // at -60 upright. A y of exactly 0 counts as below.
        arrow->rect().anchoredPosition = {x, above ? y - h : y + h};
        arrow->rect().localScale = {1, above ? -1.0f : 1.0f, 1};
        arrow->SetActive(true);
    }
}

void ScenarioSceneScriptEngineContainer::HideMaskBg() {
    Show(maskObserver, false);
    Show(arrowObject, false);
}

void ScenarioSceneScriptEngineContainer::Text(const Framework::ScriptData::Param& row, TextDone done) {
    if (row.arg1 == ScenarioWindow) {
        // A choice list left from an earlier row must not stay up beside the new line.
        HideChoices();
        Show(scenarioWindow, true);
        if (auto* t = nameText.get()) t->SetText(row.arg2);
        Show(namePlate, !row.arg2.empty());
        if (auto* t = bodyText.get()) t->SetText(row.text);
        done({});
        return;
    }
    if (row.arg1 == SelectWindow) {
        auto captions = SplitChoices(row.text);
        choiceLabels_.clear();
        // Empty cells are skipped, so labels close up: arg2 "a", arg3 empty, arg4 "b" gives {a,
        // b}, and the second caption then leads to "b". At most five labels fit.
        for (int n = 2; n <= 6 && choiceLabels_.size() < captions.size(); ++n)
            if (!row.arg(n).empty()) choiceLabels_.push_back(row.arg(n));
        // A choice needs a caption, a label and a button: three captions, two labels and four
        // buttons show two choices.
        const size_t count = std::min({captions.size(), choiceLabels_.size(), choiceButtons.size()});
        if (count == 0) {
            engine::Log::Warning("[ScriptEngine] SelectWindow row id " + std::to_string(row.rowId) +
                                 " has no choice with a label; continuing");
            // Without this the story would wait for a click that no button can deliver.
            done({});
            return;
        }
        for (size_t i = 0; i < choiceButtons.size(); ++i) {
            auto* obj = choiceButtons[i].get();
            if (!obj) continue;
            // Buttons beyond the count are switched off, since an earlier row may have left them
            // showing.
            obj->SetActive(i < count);
            if (i >= count) continue;
            // A label the engine has counted as read gets the mark and the lavender button; the
            // sprite is set in both cases because buttons are reused between rows.
            const bool read = Framework::ScriptEngine::ReadCount(choiceLabels_[i]) > 0;
            if (auto* label = obj->GetComponentInChildren<engine::Text>(true))
                label->SetText(captions[i] + (read ? ReadMark : ""));
            if (auto* img = obj->GetComponent<engine::Image>())
                img->sprite = engine::Resources::LoadSprite(read ? "Sprites/UI/uiSheet#button_normal_lavender"
                                                                 : "Sprites/UI/uiSheet#button_normal");
        }
        // Surplus labels are cut off so that the range check in OnChoice accepts exactly the
        // offered indices.
        choiceLabels_.resize(count);
        Show(choiceRoot, true);
        Show(nextMark, false);
        // Kept instead of called: the row stays open until OnChoice runs it.
        choiceDone_ = std::move(done);
        return;
    }
    engine::Log::Warning("[ScriptEngine] no text window named " + row.arg1 + " in the story scene");
}

void ScenarioSceneScriptEngineContainer::OnChoice(int index) {
    // Ignores a click when no choice is waiting, such as a second click on the same choice, and an
    // index outside the offered labels.
    if (!choiceDone_ || index < 0 || index >= static_cast<int>(choiceLabels_.size())) return;
    // The callback is taken out, the label copied and the buttons hidden before done runs. done
    // may lead straight into the next Text row, which stores its own callback and labels and shows
    // its own buttons; clearing up afterwards would wipe those.
    auto done = std::move(choiceDone_);
    choiceDone_ = nullptr;
    const std::string label = choiceLabels_[static_cast<size_t>(index)];
    HideChoices();
    engine::Log::Info("[ScriptEngine] choice " + std::to_string(index) + " → " + label);
    done({label});
}

void ScenarioSceneScriptEngineContainer::HideChoices() {
    Show(choiceRoot, false);
    Show(nextMark, true);
    for (auto& h : choiceButtons) Show(h, false);
}

void ScenarioSceneScriptEngineContainer::HideText() {
    Show(scenarioWindow, false);
    HideChoices();
}

void ScenarioSceneScriptEngineContainer::End() {
    ScriptEngineContainer::End();
    // A choice still waiting is dropped without an answer, so a late click does nothing.
    choiceDone_ = nullptr;
    HideText();
    HideBg();
    HideMaskBg();
    SetTouchable(false);
    ShowLoading(false);
}

void ScenarioSceneScriptEngineContainer::SetTouchable(bool touchable) { Show(touchableObject, touchable); }

void ScenarioSceneScriptEngineContainer::ShowLoading(bool show) { Show(loadingObject, show); }

LUMIROSE_COMPONENT(ScenarioSceneScriptEngineContainer, "ScenarioSceneScriptEngineContainer") {
    using C = ScenarioSceneScriptEngineContainer;
    t.base<Framework::ScriptEngineContainer>();
    t.field("bgObject", &C::bgObject);
    t.field("sheetBg", &C::sheetBg);
    t.field("touchableObject", &C::touchableObject);
    t.field("scenarioWindow", &C::scenarioWindow);
    t.field("maskObserver", &C::maskObserver);
    t.field("loadingObject", &C::loadingObject);
    t.field("nameText", &C::nameText);
    t.field("namePlate", &C::namePlate);
    t.field("bodyText", &C::bodyText);
    t.field("nextMark", &C::nextMark);
    t.field("choiceRoot", &C::choiceRoot);
    t.field("choiceButtons", &C::choiceButtons);
    t.op("OnChoice", &C::OnChoice);
}

}  // namespace Client::Game
