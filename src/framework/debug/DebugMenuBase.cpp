/*
 * Runs a developer menu drawn with Dear ImGui over the game. When debugging is enabled, Start
 * collects the entries through the virtual SetupDebugMenu and registers Draw as an overlay layer;
 * otherwise initialized_ is never set and the frame methods return at once. Update samples heap
 * use and frame rate, and Draw shows either a corner readout of them or the full menu, depending
 * on debugOpened_. Entries act through callbacks, which may close the menu or rebuild the list, so
 * the code that runs them works on copies. Typed text lives outside the list, keyed by field id.
 */
#include "framework/debug/DebugMenuBase.h"

#include <imgui.h>
#include <malloc.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Process.h"
#include "engine/core/Registry.h"
#include "engine/core/Settings.h"
#include "engine/core/Time.h"
#include "engine/debug/DevOverlay.h"
#include "engine/sdk/Sdk.h"
#include "framework/debug/DebugLogWindow.h"

namespace Client::Framework {

bool& DebugMenuBase::SHOW_FPS() {
    struct FpsSwitch {
        bool on = true;
    };
    return engine::Process().value_or<FpsSwitch>().on;
}
namespace {

double heapInUse() {
    struct mallinfo2 info = mallinfo2();
    // Large blocks come straight from mmap and are counted apart, so both figures are needed for
    // the heap in use.
    return static_cast<double>(info.uordblks + info.hblkhd);
}

ImVec2 screenSize() {
    const ImGuiIO& io = ImGui::GetIO();
    return io.DisplaySize;
}

}  // namespace

bool DebugMenuBase::Enabled() { return engine::Log::IsDebugBuild() || engine::Settings::GetBool("debug", false); }

std::string DebugMenuBase::LayerName() const {
    // The name is worked out anew on each call, so the scene object must keep its name between
    // Start and OnDestroy for the layer to be removed.
    auto* self = const_cast<DebugMenuBase*>(this);
    auto* o = self->cachedSceneObject();
    return "DebugMenu/" + (o ? o->name() : std::string("menu"));
}

void DebugMenuBase::Start() {
    if (!Enabled()) return;
    buttonOffsetX = static_cast<float>(engine::Settings::GetDouble("debug.buttonOffsetX", buttonOffsetX));
    buttonOffsetY = static_cast<float>(engine::Settings::GetDouble("debug.buttonOffsetY", buttonOffsetY));
    // Empties the list first, so a repeated Start doesn't double the entries.
    debugItems.clear();
    SetupDebugMenu();
    initialized_ = true;
    // The scene's log window collects lines from here on.
    DebugLogWindow::Instance();
    if (auto* overlay = engine::sdk::ServiceOf<engine::DevOverlay>(engine()); overlay && overlay->active()) {
        // The layer holds a handle and not this, and looks the menu up on each draw, so a menu
        // that is gone isn't called.
        auto self = handleAs<DebugMenuBase>();
        overlay->AddLayer(LayerName(), [self] {
            if (auto* menu = self.get()) menu->Draw();
        });
    }
}

void DebugMenuBase::OnDestroy() {
    if (!initialized_) return;
    if (auto* overlay = engine::sdk::ServiceOf<engine::DevOverlay>(engine())) {
        overlay->RemoveLayer(LayerName());
        // A menu destroyed while open must hand input back, or the game's widgets would stay
        // without touches.
        if (debugOpened_) overlay->SetCaptureInput(false);
    }
}

void DebugMenuBase::Update() {
    if (!initialized_) return;
    _waitTime += engine::Time::unscaledDeltaTime();
    if (_waitTime <= UpdateTime) return;
    _waitTime = 0;
    allocMem = heapInUse();
    // Taken from the latest frame alone and not averaged: 0.02 s gives 50 fps, and a zero step
    // gives 0 instead of a division by zero.
    float dt = engine::Time::unscaledDeltaTime();
    fps = dt > 0 ? 1.0f / dt : 0.0f;
}

std::string DebugMenuBase::ReadoutText() const {
    char text[96];
    std::snprintf(text, sizeof text, "Mem: %.2fMB\nFPS: %.1f fps", allocMem / SizeMB, static_cast<double>(fps));
    return text;
}

// An override replaces these entries; a derived menu that wants them too has to call this one.
void DebugMenuBase::SetupDebugMenu() {
    AddLabel("Common Menu");
    AddButton("Close", [this] { SwitchDebugWindow(false); });
    AddButton("FPS表示", [this] {
        SHOW_FPS() = !SHOW_FPS();
        SwitchDebugWindow(false);
    });
    AddLine();
}

void DebugMenuBase::AddButton(const std::string& buttonName, std::function<void()> callback) {
    debugItems.push_back({ItemType::Button, buttonName, std::move(callback)});
}

void DebugMenuBase::AddLine() { debugItems.push_back({ItemType::Line, "", nullptr}); }

DebugMenuBase::DebugItem& DebugMenuBase::AddLabel(const std::string& text) {
    debugItems.push_back({ItemType::Label, text, nullptr});
    return debugItems.back();
}

void DebugMenuBase::AddInputField(const std::string& inputFieldName,
                                  std::function<void(std::optional<std::string>)> onInput) {
    // The label doubles as the id, so two fields with the same label share one text; give them
    // separate ids to keep them apart.
    AddInputField(inputFieldName, inputFieldName, std::move(onInput));
}

void DebugMenuBase::AddInputField(const std::string& id, const std::string& inputFieldName,
                                  std::function<void(std::optional<std::string>)> onInput) {
    debugItems.push_back({ItemType::InputField, id, nullptr});
    debugItems.push_back({ItemType::Button, inputFieldName, [this, id, onInput] {
                              // Looked up when pressed, so it sees the latest text. nullopt means
                              // nothing is stored for the id, as before the field was first drawn;
                              // a drawn but untouched field gives "".
                              auto it = textValues.find(id);
                              if (onInput)
                                  onInput(it == textValues.end() ? std::nullopt
                                                                 : std::optional<std::string>(it->second));
                          }});
}

void DebugMenuBase::SwitchDebugWindow(bool isOpen) {
    debugOpened_ = isOpen;
    // While the menu is open the game's own widgets get no touches.
    if (auto* overlay = engine::sdk::ServiceOf<engine::DevOverlay>(engine())) overlay->SetCaptureInput(isOpen);
}

// Runs the first button of that name without any drawing, whether or not the menu is open. An
// exception from the entry isn't caught here, unlike in DrawMenu.
bool DebugMenuBase::Press(const std::string& name) {
    for (size_t i = 0; i < debugItems.size(); ++i) {
        if (debugItems[i].type != ItemType::Button || debugItems[i].name != name) continue;
        // Copied: an entry may rebuild the list.
        auto item = debugItems[i];
        item.Run();
        return true;
    }
    return false;
}

// Gives the menu's layout as text, with the row rules of DrawMenu: lines and labels end a row and
// aren't listed, and a row closes at ButtonColNum elements. Input fields appear in brackets.
std::vector<std::vector<std::string>> DebugMenuBase::Rows() const {
    std::vector<std::vector<std::string>> rows;
    bool open = false;
    int count = 0;
    for (auto& item : debugItems) {
        if (item.type == ItemType::Line || item.type == ItemType::Label) {
            open = false;
            count = 0;
            continue;
        }
        if (!open) {
            rows.emplace_back();
            open = true;
        }
        rows.back().push_back(item.type == ItemType::InputField ? "[" + item.name + "]" : item.name);
        if (++count >= ButtonColNum) {
            open = false;
            count = 0;
        }
    }
    return rows;
}

void DebugMenuBase::Draw() {
    if (!initialized_) return;
    if (!debugOpened_) {
        ImGui::SetNextWindowPos(ImVec2(buttonOffsetX, buttonOffsetY));
        // A fixed size: a window that sizes itself stays hidden for its first frame.
        ImGui::SetNextWindowSize(ImVec2(110, 60));
        ImGui::SetNextWindowBgAlpha(0.0f);
        ImGuiWindowFlags flags = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove |
                                 ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoFocusOnAppearing |
                                 ImGuiWindowFlags_NoNav;
        // Without padding and border the content starts at the window's corner, which the offsets
        // below count from.
        ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
        ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0);
        if (ImGui::Begin("##DebugCorner", nullptr, flags)) {
            ImVec2 origin = ImGui::GetCursorScreenPos();
            // The readout, in a small dark label.
            ImGui::SetCursorScreenPos(ImVec2(origin.x + 10, origin.y + 10));
            ImGui::PushStyleColor(ImGuiCol_ChildBg, ImVec4(0, 0, 0, 0.55f));
            // NoInputs lets touches pass through the readout to the button placed over the same
            // area.
            ImGui::BeginChild("##Readout", ImVec2(100, 40), false,
                              ImGuiWindowFlags_NoInputs | ImGuiWindowFlags_NoScrollbar);
            ImGui::SetWindowFontScale(12.0f / 15.0f);
            ImGui::TextUnformatted(ReadoutText().c_str());
            ImGui::EndChild();
            ImGui::PopStyleColor();
            // The invisible button over it.
            ImGui::SetCursorScreenPos(ImVec2(origin.x + 5, origin.y + 5));
            if (ImGui::InvisibleButton("##DebugOpen", ImVec2(100, 50))) SwitchDebugWindow(true);
        }
        // ImGui wants End even when Begin returned false; the two style values are popped after
        // it.
        ImGui::End();
        ImGui::PopStyleVar(2);
    } else {
        DrawMenu();
    }
    if (DebugLogWindow::HasInstance()) DebugLogWindow::Instance()->Draw();
}

void DebugMenuBase::DrawMenu() {
    ImVec2 screen = screenSize();
    float w = screen.x * 0.96f, h = screen.y * 0.96f;
    ImGui::SetNextWindowPos(ImVec2((screen.x - w) * 0.5f, (screen.y - h) * 0.5f));
    ImGui::SetNextWindowSize(ImVec2(w, h));
    ImGuiWindowFlags flags = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings;
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(LayoutMergin, LayoutMergin));
    if (!ImGui::Begin("##DebugMenu", nullptr, flags)) {
        ImGui::End();
        ImGui::PopStyleVar();
        return;
    }
    float buttonWidth = std::floor((w - 20) * 0.25f * 0.9f);
    float buttonHeight = std::floor(buttonWidth * 0.3f);
    isHorizontal = false;
    elementCount = 0;
    auto closeRow = [this] {
        isHorizontal = false;
        elementCount = 0;
    };
    auto element = [&](auto&& draw) {
        // Every element but the first of a row joins the line; the last one closes the row, so the
        // next starts below.
        if (isHorizontal) ImGui::SameLine();
        isHorizontal = true;
        draw();
        if (++elementCount >= ButtonColNum) closeRow();
    };
    // Copied: a button may rebuild the list or close the menu while it is drawn.
    auto items = debugItems;
    bool failed = false;
    for (size_t i = 0; i < items.size() && !failed; ++i) {
        const auto& item = items[i];
        // The index keeps ImGui ids apart: all fields are "##field", all labels "##label", and
        // button names may repeat.
        ImGui::PushID(static_cast<int>(i));
        switch (item.type) {
            case ItemType::Button:
                element([&] {
                    if (ImGui::Button(item.name.c_str(), ImVec2(buttonWidth, buttonHeight))) {
                        // Caught here so that PopID, End and PopStyleVar still run; an exception
                        // leaving the loop would unbalance ImGui's stacks. Later entries are
                        // skipped for this frame.
                        try {
                            item.Run();
                        } catch (const std::exception& e) {
                            engine::Log::Error("debug menu: \"" + item.name + "\" failed: " + e.what());
                            failed = true;
                        }
                    }
                });
                break;
            case ItemType::InputField:
                element([&] {
                    // Creates the entry on first sight. The buffer holds 255 bytes and a
                    // terminator, and the stored text changes only when InputText reports an edit.
                    std::string& text = textValues[item.name];
                    char buffer[256];
                    std::snprintf(buffer, sizeof buffer, "%s", text.c_str());
                    ImGui::SetNextItemWidth(buttonWidth);
                    if (ImGui::InputText("##field", buffer, sizeof buffer)) text = buffer;
                });
                break;
            case ItemType::Line:
                closeRow();
                break;
            case ItemType::Label:
                closeRow();
                ImGui::PushStyleColor(ImGuiCol_ChildBg, ImVec4(0, 0, 0, 1));
                // Width 0 takes the rest of the row.
                ImGui::BeginChild("##label", ImVec2(0, ImGui::GetTextLineHeightWithSpacing() + 8), true);
                ImGui::TextUnformatted(item.name.c_str());
                ImGui::EndChild();
                ImGui::PopStyleColor();
                break;
        }
        ImGui::PopID();
    }
    ImGui::End();
    ImGui::PopStyleVar();
    // A failing entry closes the menu; the failure is in the log.
    if (failed) SwitchDebugWindow(false);
}

LUMIROSE_COMPONENT(DebugMenuBase, "DebugMenuBase") { t.base<SystemBehaviour>(); }

}  // namespace Client::Framework
