#pragma once
#include <sys/types.h>

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/EngineLink.h"

namespace engine {
class Engine;
}

namespace engine::sdk {

// Opens an address in the desktop's browser or mail program: the opener (setting urlOpener.command,
// xdg-open by default) is started with the address as its one argument — an argument vector, never a
// shell, so nothing in an address can run a command. Only http, https and mailto addresses without spaces
// or control characters are accepted. Headless runs only log what they would open.
class UrlOpener {
public:
    // launch: start the opener (default: only with a window).
    explicit UrlOpener(Engine& engine);
    UrlOpener(Engine& engine, bool launch);
    ~UrlOpener();
    UrlOpener(const UrlOpener&) = delete;
    UrlOpener& operator=(const UrlOpener&) = delete;

    [[nodiscard]] static bool IsAllowed(std::string_view url);
    // How an open ended: true once the opener finished without an error (or, in a headless run, at
    // once), false when the address was refused, the opener could not start or it reported a failure
    // (no browser or file manager). An opener still running after a few seconds counts as opened.
    using Outcome = std::function<void(bool opened)>;
    // False when the address is refused or the opener could not be started.
    bool Open(const std::string& url, Outcome outcome = {});
    // Opens an existing local folder in the desktop's file manager, as a percent-encoded file:// address
    // (a folder the game names, such as its data folder; never an address from outside).
    bool OpenFolder(const std::filesystem::path& folder, Outcome outcome = {});
    [[nodiscard]] static std::string FolderUrl(const std::filesystem::path& folder);
    // Addresses accepted, oldest first.
    [[nodiscard]] const std::vector<std::string>& opened() const { return opened_; }

private:
    void Reap(float dt);
    bool Launch(const std::string& url, Outcome outcome);

    struct Child {
        pid_t pid = 0;
        Outcome outcome;
        float waited = 0;
    };
    EngineLink link_;
    bool launch_ = false;
    std::vector<std::string> opened_;
    std::vector<Child> children_;
};

}  // namespace engine::sdk
