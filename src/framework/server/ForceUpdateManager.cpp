/*
 * Decides at start-up whether the game may go on, by posting the bundle id, device and version and
 * sorting the answer. A non-empty store address ends the flow in an alert, and a request closed
 * with the game ends it silently; time-outs, errors, empty bodies and unusable answers run the
 * callback so the start-up continues. CheckAtStartUp sets the bundle id before UpdateCheck, which
 * returns without a callback on an uninitialised manager. The store address and alert id are
 * members because the button press arrives after ShowDialog has returned.
 */
#include "framework/server/ForceUpdateManager.h"

#include "engine/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/net/HttpClient.h"
#include "engine/sdk/NativeAlert.h"
#include "engine/sdk/Sdk.h"
#include "engine/sdk/UrlOpener.h"
#include "framework/core/GameConfig.h"
#include "framework/server/DeviceChangeManager.h"
#include "framework/server/ServerApi.h"

namespace Client::Framework {

void ForceUpdateManager::Initialize(const std::string& id) {
    bundleId = id;
    initialized = true;
}

void ForceUpdateManager::UpdateCheck(std::function<void()> onComplete) {
    if (!initialized) return;
    const std::string version = GameConfig::ApplicationVersion();
    ServerApi::Fields form{{"bundleid", bundleId}, {"device", ServerConfig::Device}, {"current_version", version}};
    engine::Log::Info("bundleid:" + bundleId + " / device:" + ServerConfig::Device + " / version:" + version);
    ServerApi::Post(ServerConfig::ForceUpdateAPI, form,
                    [this, handle = handleAs<ForceUpdateManager>(), onComplete](const RestRequest& r) {
                        // If the manager is gone when the answer comes, onComplete is not run
                        // either.
                        if (!handle.get()) return;
                        OnAnswer(r, onComplete);
                    });
}

void ForceUpdateManager::OnAnswer(const RestRequest& r, const std::function<void()>& onComplete) {
    auto goOn = [&] {
        if (onComplete) onComplete();
    };
    // Tested first, so a request that timed out goes on before its error or text is looked at.
    if (!r.finished) {
        engine::Log::Info("已经超时");
        return goOn();
    }
    if (r.error == engine::HttpRequest::ClosedError) {
        // Not the server's word: the game is closing, and nothing is left to start.
        engine::Log::Info("ForceUpdate: the game closed before the server answered");
        return;
    }
    if (!r.error.empty()) {
        engine::Log::Warning("ForceUpdate : [Error] " + r.error);
        return goOn();
    }
    if (r.text.empty()) {
        engine::Log::Info("ForceUpdate : [None]");
        return goOn();
    }
    // A "url=" with nothing after it falls through to the warning below and lets the game go on.
    if (const auto url = ServerApi::ReadUrl(r.text); url && !url->empty()) {
        ShowDialog(*url);
        return;  // the game stops here
    }
    // Long garbage is cut so one answer stays one readable line.
    engine::Log::Warning("ForceUpdate : [Unknown Error] : " + r.text.substr(0, 200));
    goOn();
}

void ForceUpdateManager::CheckAtStartUp(const std::string& bundleId, std::function<void()> onComplete) {
    if (ServerConfig::BaseURL().empty()) {
        if (onComplete) onComplete();
        return;
    }
    DeviceChangeManager::Instance()->Initialize(bundleId);
    auto* check = Instance();
    check->Initialize(bundleId);
    check->UpdateCheck(std::move(onComplete));
}

void ForceUpdateManager::ShowDialog(const std::string& url) {
    if (!initialized) return;
    storeUrl_ = url;
    auto* alerts = engine::sdk::ServiceOf<engine::sdk::NativeAlert>(engine());
    auto open = [this, handle = handleAs<ForceUpdateManager>()](const std::string& idText) {
        // alertId_ is read when the button is pressed, not when the lambda is made, because the id
        // is assigned after the targets are set. A message carrying another alert's id is ignored.
        if (!handle.get() || idText != std::to_string(alertId_)) return;
        if (auto* opener = engine::sdk::ServiceOf<engine::sdk::UrlOpener>(engine()))
            opener->Open(storeUrl_);
        else
            engine::Log::Warning("ForceUpdate: no way to open " + storeUrl_);
    };
    if (!alerts) {
        engine::Log::Warning("ForceUpdate: no alert service; opening the store at once");
        if (auto* opener = engine::sdk::ServiceOf<engine::sdk::UrlOpener>(engine())) opener->Open(url);
        return;
    }
    // Both targets are the same function, so either outcome leads to the store.
    alerts->SetMessageTarget(open, open);
    alertId_ = alerts->ShowSubmitDialog(UpdateMessage);
}

LUMIROSE_COMPONENT(ForceUpdateManager, "ForceUpdateManager") { t.base<SystemBehaviour>(); }

}  // namespace Client::Framework
