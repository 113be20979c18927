/*
 * Keeps the latest log lines and paints them over the screen with ImGui. Initialize registers a
 * log listener that feeds Log, and OnDestroy removes it. Collecting does not depend on visibility,
 * so lines logged while the window is hidden are there once it is shown.
 */
#include "framework/debug/DebugLogWindow.h"

#include <imgui.h>

#include "engine/core/Registry.h"

namespace Client::Framework {

void DebugLogWindow::Initialize() {
    SingletonComponent<DebugLogWindow>::Initialize();
    // A repeated Initialize must not register a second listener, or each line would be stored
    // twice.
    if (listening_) return;
    listening_ = true;
    // The listener holds a handle instead of `this` and checks it on every line, so a line
    // arriving after the component is gone is dropped.
    auto self = handleAs<DebugLogWindow>();
    listener_ = engine::Log::AddListener([self](engine::LogLevel, std::string_view line) {
        if (auto* w = self.get()) w->Log(std::string(line));
    });
}

void DebugLogWindow::OnDestroy() {
    if (listening_) engine::Log::RemoveListener(listener_);
    listening_ = false;
}

void DebugLogWindow::Log(const std::string& msg) {
    // Added first, then trimmed from the front: with lineCount at 35, the 36th line pushes out the
    // first.
    logMsg_.push_back(msg);
    while (logMsg_.size() > static_cast<size_t>(lineCount)) logMsg_.pop_front();
}

void DebugLogWindow::SetActive(bool active) { _disp = active; }

void DebugLogWindow::Draw() {
    if (!_disp) return;
    ImVec2 screen = ImGui::GetIO().DisplaySize;
    float w = screen.x * 0.96f, h = screen.y * 0.9f;
    ImGui::SetNextWindowPos(ImVec2((screen.x - w) * 0.5f, (screen.y - h) * 0.5f));
    ImGui::SetNextWindowSize(ImVec2(w, h));
    ImGui::PushStyleColor(ImGuiCol_WindowBg, ImVec4(0, 0, 0, 0.85f));
    // Both colours stay in force for the two windows below and are popped together at the end.
    ImGui::PushStyleColor(ImGuiCol_Text, ImVec4(1, 1, 1, 1));
    ImGuiWindowFlags flags = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings;
    if (ImGui::Begin("##DebugLog", nullptr, flags)) {
        ImGui::SetWindowFontScale(static_cast<float>(fontSize) / 15.0f);
        std::string text;
        for (auto& line : logMsg_) {
            if (!text.empty()) text += '\n';
            text += line;
        }
        // The text goes through "%s" because log lines may contain percent signs.
        ImGui::TextWrapped("%s", text.c_str());
    }
    // ImGui wants End after every Begin, even one that returned false.
    ImGui::End();
    // The close button sits above the box at (90 %, 3 %) of the screen.
    float side = screen.x * 0.06f;
    ImGui::SetNextWindowPos(ImVec2(screen.x * 0.9f, screen.y * 0.03f));
    ImGui::SetNextWindowSize(ImVec2(side, side));
    ImGui::SetNextWindowBgAlpha(0);
    // Without padding the button fills its window exactly.
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
    if (ImGui::Begin("##DebugLogClose", nullptr, flags)) {
        if (ImGui::Button("X", ImVec2(side, side))) _disp = false;
    }
    ImGui::End();
    ImGui::PopStyleVar();
    ImGui::PopStyleColor(2);
}

LUMIROSE_COMPONENT(DebugLogWindow, "DebugLogWindow") { t.base<SystemBehaviour>(); }

}  // namespace Client::Framework
