#pragma once
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "framework/core/Singleton.h"
#include "framework/data/DaoLoader.h"
#include "framework/data/Heap.h"
#include "framework/data/MasterCatalog.h"
#include "framework/data/RootMaster.h"

namespace Client::Framework {

// Reads the root master, brings the local copy of every table up to date and builds the tables.
class MasterManager : public GameSingleton<MasterManager> {
public:
    enum class LoaderType { Auto = 0, Server = 1, Local = 2 };

    LoaderType serverMode = LoaderType::Local;
    std::string gameMasterNamespace = "Client.Game.Model.Master";
    std::string rootMasterName = "RootMaster";
    bool Loaded = false;

    void Initialize() override;
    // With the server as the source, a refused root master falls back to the cached copy when that
    // copy passes its checks (the start goes on with the cached tables and the player is told).
    void LoadRootMaster(std::function<void(bool)> onLoaded);
    void SyncServer(std::function<void()> onSynced, bool forceUpdate = false);
    void LoadAll(std::function<void()> onLoaded);

    template <class T>
    [[nodiscard]] static const T* Get() {
        return MasterCast<T>(Heap::Instance().Get(T::MasterName));
    }
    [[nodiscard]] const std::vector<RootMasterModel>& masterList() const { return masterList_; }
    [[nodiscard]] IDaoLoader* daoLoader() const { return daoLoader_.get(); }

    // What the player should hear about this start's master data (once), e.g. that the server's answer
    // was refused and the last good copy is in use.
    struct Notice {
        std::string title;
        std::string text;
    };
    [[nodiscard]] std::optional<Notice> TakeStartNotice() { return std::exchange(startNotice_, std::nullopt); }
    static constexpr const char* CachedCopyTitle = "数据更新失败";
    static constexpr const char* CachedCopyText = "无法获得最新的游戏数据，\n正在使用上次下载的数据。";

    // The game adds its table kinds here (the frame knows only its own).
    static bool AddTableKinds(std::function<void(MasterCatalog&)> registrar);
    [[nodiscard]] static MasterCatalog& Catalog();
    // Builds a table from its JSON and registers it; refused tables are logged and left out.
    static bool CreateHeap(const std::string& masterName, const std::string& json);
    // The same, with the table already built from exactly this text (a cached copy checked at the sync).
    static bool CreateHeap(const std::string& masterName, const std::string& json, MasterBuildResult built);

private:
    void RegisterRootMaster(std::function<void(bool)> onLoaded);
    engine::Routine SyncRoutine(std::function<void()> onSynced, bool forceUpdate);
    [[nodiscard]] bool CachedCopyUsable(const std::string& name) const;
    std::unique_ptr<IDaoLoader> MakeLoader(LoaderType type) const;

    // Tables built while their cached copy was checked, with the text they were built from: loading the
    // same text takes the table instead of parsing and building it a second time.
    struct Checked {
        std::string text;
        MasterBuildResult built;
    };
    std::shared_ptr<std::map<std::string, Checked>> checked_ = std::make_shared<std::map<std::string, Checked>>();
    std::unique_ptr<IDaoLoader> daoLoader_;
    std::vector<RootMasterModel> masterList_;
    std::optional<Notice> startNotice_;
    bool initialized_ = false;
};

}  // namespace Client::Framework
