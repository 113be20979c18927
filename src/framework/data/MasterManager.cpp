/*
 * Takes the master data through start-up in three steps: LoadRootMaster fills masterList_ from the
 * root table, SyncServer refreshes the stored copies of the tables listed there, and LoadAll
 * builds them and registers them in the Heap. They have to run in that order, because the last two
 * walk masterList_ and SyncServer uses the loader created earlier. Tables built while the sync
 * checks cached copies wait in checked_ until LoadAll collects them.
 */
#include "framework/data/MasterManager.h"

#include <chrono>
#include <utility>

#include "engine/core/Registry.h"
#include "engine/core/Settings.h"
#include "framework/core/PlayerPrefsEx.h"

namespace Client::Framework {

namespace {
// How long one frame may spend checking cached tables at the start.
constexpr auto kCheckSlice = std::chrono::milliseconds(6);

// The list is created on the first call, so AddTableKinds works even during the static
// initialisation of another source file.
std::vector<std::function<void(MasterCatalog&)>>& registrars() {
    static std::vector<std::function<void(MasterCatalog&)>> r;
    return r;
}
}  // namespace

bool MasterManager::AddTableKinds(std::function<void(MasterCatalog&)> registrar) {
    registrars().push_back(std::move(registrar));
    return true;
}

MasterCatalog& MasterManager::Catalog() {
    static MasterCatalog catalog;
    static size_t applied = 0;
    static bool framework = false;
    if (!framework) {
        RegisterFrameworkMasterTables(catalog);
        framework = true;
    }
    // The counter outlives the call, so each registrar runs once and late ones are still picked
    // up: with two applied and a third added, the next call runs only index 2. The framework's
    // kinds go in first, so a registrar reusing one of their names is refused.
    for (; applied < registrars().size(); ++applied) registrars()[applied](catalog);
    return catalog;
}

// Auto gets the server loader as well; LoadRootMaster swaps in the local one when the root master
// cannot be saved.
std::unique_ptr<IDaoLoader> MasterManager::MakeLoader(LoaderType type) const {
    std::unique_ptr<IDaoLoader> loader;
    if (type == LoaderType::Local)
        loader = std::make_unique<ResoucesDaoLoader>();
    else
        loader = std::make_unique<ServerDaoLoader>();
    loader->Initialize(engine());
    return loader;
}

void MasterManager::Initialize() {
    GameSingleton<MasterManager>::Initialize();
    // A missing setting or an unknown word ends up as Local.
    std::string mode = engine::Settings::GetString("master.serverMode", "Local");
    if (mode == "Auto")
        serverMode = LoaderType::Auto;
    else if (mode == "Server")
        serverMode = LoaderType::Server;
    else
        serverMode = LoaderType::Local;
    daoLoader_ = MakeLoader(serverMode);
    initialized_ = true;
}

void MasterManager::LoadRootMaster(std::function<void(bool)> onLoaded) {
    if (!daoLoader_) Initialize();
    startNotice_.reset();
    daoLoader_->SaveRootMaster([this, onLoaded](bool ok) {
        if (ok) {
            RegisterRootMaster(onLoaded);
            return;
        }
        if (serverMode == LoaderType::Server) {
            // No answer, or one refused: nothing was stored, so the copy from the last good download is still there.
            const std::string cached = daoLoader_->ReadCached(rootMasterName);
            // This build only proves that the cached text is usable before the notice is set.
            // RegisterRootMaster then reads and builds the root table again through the loader.
            auto built = cached.empty() ? MasterBuildResult{} : Catalog().Build(rootMasterName, cached);
            if (!built) {
                onLoaded(false);
                return;
            }
            engine::Log::Warning("RootMaster: no usable answer from the server; starting with the cached master data");
            startNotice_ = Notice{CachedCopyTitle, CachedCopyText};
            RegisterRootMaster(onLoaded);
            return;
        }
        if (serverMode != LoaderType::Auto) {
            onLoaded(false);
            return;
        }
        // The server could not be reached: the packaged tables take over.
        daoLoader_ = MakeLoader(LoaderType::Local);
        daoLoader_->SaveRootMaster([this, onLoaded](bool ok2) {
            if (ok2)
                RegisterRootMaster(onLoaded);
            else
                onLoaded(false);
        });
    });
}

void MasterManager::RegisterRootMaster(std::function<void(bool)> onLoaded) {
    daoLoader_->LoadJson(rootMasterName, [this, onLoaded](const std::string& json) {
        auto built = Catalog().Build(rootMasterName, json);
        if (!built) {
            engine::Log::Error("RootMaster is unusable: " + built.error);
            onLoaded(false);
            return;
        }
        auto* root = MasterCast<RootMaster>(built.table.get());
        // The rows are copied by value because the built table is destroyed when this callback
        // ends. The old list is cleared only after the new root table has been accepted, so a
        // refused one leaves it as it was.
        masterList_.clear();
        if (root)
            for (auto* row : root->allList()) masterList_.push_back(*row);
        onLoaded(true);
    });
}

// A registered kind is built as its check, and the result is kept in checked_ together with its
// text for LoadAll. A kind that is not registered is only checked, and nothing is kept for it.
bool MasterManager::CachedCopyUsable(const std::string& name) const {
    if (!daoLoader_->ExistFile(name)) return false;
    std::string text = daoLoader_->ReadCached(name);
    if (text.empty()) return false;
    // The same checks a fresh copy passes before it is stored: a copy that fails them is fetched again.
    if (Catalog().Has(name)) {
        auto built = Catalog().Build(name, text);
        if (!built) {
            engine::Log::Warning("Master[" + name + "] cached copy fails its checks: " + built.error);
            return false;
        }
        (*checked_)[name] = Checked{std::move(text), std::move(built)};
        return true;
    }
    if (auto why = Catalog().Check(name, text); !why.empty()) {
        engine::Log::Warning("Master[" + name + "] cached copy fails its checks: " + why);
        return false;
    }
    return true;
}

engine::Routine MasterManager::SyncRoutine(std::function<void()> onSynced, bool forceUpdate) {
    // Counted outside the routine's frame: a download may answer after the routine is gone (the game
    // quit during the sync), and its callback must not write into freed memory.
    auto loaded = std::make_shared<int>(0);
    const int total = static_cast<int>(masterList_.size());
    // The routine walks its own copy, since it is suspended between frames and masterList_ may be
    // refilled by another LoadRootMaster in the meantime.
    auto list = masterList_;
    // Checking a cached copy means reading and building it: the checks go on in the next frame once
    // this one has spent a few milliseconds on them, so a returning start shows no stall.
    auto sliceStart = std::chrono::steady_clock::now();
    for (auto& row : list) {
        if (std::chrono::steady_clock::now() - sliceStart > kCheckSlice) {
            co_await engine::NextFrame{};
            sliceStart = std::chrono::steady_clock::now();
        }
        bool exists = daoLoader_->ExistFile(row.masterName);
        int localVersion = PlayerPrefsEx::GetInt(row.masterName + "Version", 0);
        engine::Log::Info("Sync Master: " + row.masterName + " / ver:" + std::to_string(row.version) +
                          " / Exist:" + (exists ? "True" : "False") + " / local ver:" + std::to_string(localVersion));
        // A damaged local copy is fetched again rather than trusted.
        bool usable = exists && CachedCopyUsable(row.masterName);
        if (exists && !usable)
            engine::Log::Warning("Master[" + row.masterName + "] local copy is damaged; fetching it again");
        // With a usable copy at local version 3, a root row at version 4 causes a fetch, while one
        // at 3 or lower does not. A table with no saved version counts as 0. An unusable copy is
        // fetched whatever its version.
        if (forceUpdate || !usable || localVersion < row.version) {
            std::string name = row.masterName;
            int version = row.version;
            // The version is saved only after the table has been stored. Otherwise a failed
            // download would look up to date, and a table that is behind would not be asked for
            // again at the next sync.
            daoLoader_->SaveMaster(name, [name, version, loaded](bool ok) {
                if (ok) {
                    engine::Log::Info("Load Master from Server:" + name);
                    PlayerPrefsEx::SetInt(name + "Version", version);
                } else {
                    // Waiting for a table that cannot be stored would hold start-up forever.
                    engine::Log::Warning("Master[" + name + "] could not be stored; going on without it");
                }
                ++*loaded;
            });
            // A frame passes after each request, so a long list does not start all its downloads
            // at once. The time slice then starts afresh.
            co_await engine::NextFrame{};
            sliceStart = std::chrono::steady_clock::now();
        } else {
            ++*loaded;
        }
    }
    // Failed tables are counted as well, so the total is reached once every request has answered.
    // With an empty list the loop is skipped and onSynced runs straight away.
    while (*loaded < total) {
        engine::Log::Info("Loading... " + std::to_string(*loaded) + " / " + std::to_string(total));
        co_await engine::NextFrame{};
    }
    if (onSynced) onSynced();
}

void MasterManager::SyncServer(std::function<void()> onSynced, bool forceUpdate) {
    StartRoutine(SyncRoutine(std::move(onSynced), forceUpdate));
}

bool MasterManager::CreateHeap(const std::string& masterName, const std::string& json) {
    return CreateHeap(masterName, json, MasterBuildResult{});
}

bool MasterManager::CreateHeap(const std::string& masterName, const std::string& json, MasterBuildResult built) {
    engine::Log::Info("Set:" + masterName);
    // The first table registered under a name stays; a second one is refused before any parsing is
    // done.
    if (Heap::Instance().HasKey(masterName)) {
        engine::Log::Warning("MasterName[" + masterName + "] がすでに登録されています");
        return false;
    }
    // An empty result means that no table was built beforehand, so the text is parsed here.
    if (!built) built = Catalog().Build(masterName, json);
    if (!built) {
        engine::Log::Error("Master[" + masterName + "] refused: " + built.error);
        return false;
    }
    return Heap::Instance().Set(masterName, std::move(built.table));
}

void MasterManager::LoadAll(std::function<void()> onLoaded) {
    if (!daoLoader_) Initialize();
    // Takes the checked tables out and leaves an empty map for the next sync. The callbacks share
    // ownership of the old map, so it lives until the last of them is gone.
    auto checked = std::exchange(checked_, std::make_shared<std::map<std::string, Checked>>());
    for (auto& row : masterList_) {
        std::string name = row.masterName;
        daoLoader_->LoadJson(name, [name, checked](const std::string& json) {
            if (json.empty()) return;
            engine::Log::Info("materName:" + name);
            MasterBuildResult built;
            if (auto found = checked->find(name); found != checked->end()) {
                // The texts must be equal, because the sync may have replaced the file after
                // checking it: a cached copy at version 3 can pass its checks and still be
                // overwritten by version 4. The early table is then dropped and a new one is built
                // from the new text.
                if (found->second.text == json) built = std::move(found->second.built);
                checked->erase(found);
            }
            CreateHeap(name, json, std::move(built));
        });
    }
    // Set even when some tables were empty or refused; those are simply left out of the Heap.
    Loaded = true;
    if (onLoaded) onLoaded();
}

LUMIROSE_COMPONENT(MasterManager, "MasterManager") { t.base<SystemBehaviour>(); }

}  // namespace Client::Framework
