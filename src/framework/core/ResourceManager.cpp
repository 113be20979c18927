/*
 * Loads resources through a table of loaders keyed by type and keeps each result in one cache
 * keyed by path alone. A request adds its path count to the shared progress counter and starts a
 * routine that takes one back per path, so overlapping requests are waited for together. A loader
 * has to be registered before a path of its type is loaded, because a path cached without an
 * object is not tried again.
 */
#include "framework/core/ResourceManager.h"

#include "engine/core/Registry.h"

namespace Client::Framework {
namespace {
std::map<std::type_index, ResourceManager::Loader>& loaders() {
    static std::map<std::type_index, ResourceManager::Loader> m = [] {
        std::map<std::type_index, ResourceManager::Loader> d;
        // typeid ignores top-level const, so this key equals the one for the plain type. The cast
        // is needed because shared_ptr<void> cannot hold a pointer to const.
        d[typeid(const engine::Template)] = [](engine::Engine*, const std::string& p) -> std::shared_ptr<void> {
            return std::const_pointer_cast<engine::Template>(engine::Resources::LoadTemplate(p));
        };
        d[typeid(TextAsset)] = [](engine::Engine*, const std::string& p) -> std::shared_ptr<void> {
            auto text = engine::Resources::LoadText(p);
            if (!text) return nullptr;
            return std::make_shared<TextAsset>(TextAsset{*text});
        };
        // Keyed by the sprite type but yields a whole sheet, which is what GetAll casts back to.
        d[typeid(engine::Sprite)] = [](engine::Engine*, const std::string& p) -> std::shared_ptr<void> {
            return engine::Resources::LoadSpriteSheet(p);
        };
        d[typeid(engine::Texture)] = [](engine::Engine*, const std::string& p) -> std::shared_ptr<void> {
            return engine::Resources::LoadTexture(p);
        };
        return d;
    }();
    return m;
}
// typeid(void) means that no audio loader has been registered yet.
std::type_index& audioType() {
    static std::type_index t = typeid(void);
    return t;
}
}  // namespace

void ResourceManager::RegisterLoader(std::type_index type, Loader loader) { loaders()[type] = std::move(loader); }

void ResourceManager::RegisterAudioLoader(std::type_index type, Loader loader) {
    audioType() = type;
    RegisterLoader(type, std::move(loader));
}

void ResourceManager::LoadAudioClips(const std::vector<std::string>& paths) {
    if (audioType() == typeid(void)) {
        engine::Log::Warning("ResourceManager: no audio loader; sound clips are not loaded");
        return;
    }
    StartLoads(paths, audioType(), false);
}

void ResourceManager::LoadNow(const std::string& path, std::type_index type, bool all) {
    Entry e;
    e.type = type;
    e.all = all;
    // Without a loader, or when it returns null, the entry is still stored with an empty object:
    // IsGet then says true while Get returns null.
    auto it = loaders().find(type);
    if (it != loaders().end()) e.object = it->second(engine(), path);
    cache[path] = e;
    if (_output) engine::Log::Info("[" + path + (e.object ? "] is loaded" : "] is FAILED"));
}

// The paths are taken by value because the routine outlives the call that started it.
engine::Routine ResourceManager::LoadRoutine(std::vector<std::string> paths, std::type_index type, bool all) {
    for (auto& path : paths) {
        // A cached path costs no frame. For {a, a, b} progress starts at 3, and the second a is
        // only counted down.
        if (cache.count(path)) {
            --progress;
            continue;
        }
        LoadNow(path, type, all);
        co_await engine::NextFrame{};
        --progress;
    }
}

void ResourceManager::StartLoads(std::vector<std::string> paths, std::type_index type, bool all) {
    // Counted before the routine starts, so a ResourcesLoaded call right after the request already
    // waits.
    progress += static_cast<int>(paths.size());
    StartRoutine(LoadRoutine(std::move(paths), type, all));
}

engine::Routine ResourceManager::WaitLoaded(std::function<void()> func) {
    co_await engine::WaitUntil{[this] { return progress <= 0; }};
    if (func) func();
}

void ResourceManager::ResourcesLoaded(std::function<void()> func) {
    if (progress <= 0) {
        if (func) func();
        return;
    }
    StartRoutine(WaitLoaded(std::move(func)));
}

std::shared_ptr<engine::SpriteSheet> ResourceManager::GetAll(const std::string& path) const {
    auto it = cache.find(path);
    // The cast below is unchecked, so only entries loaded as sheets may reach it.
    if (it == cache.end() || !it->second.all || !it->second.object) return nullptr;
    return std::static_pointer_cast<engine::SpriteSheet>(it->second.object);
}

bool ResourceManager::IsGetSprite(const std::string& path, const std::string& spriteName) const {
    return GetSprite(path, spriteName) != nullptr;
}

std::shared_ptr<engine::Sprite> ResourceManager::GetSprite(const std::string& path,
                                                           const std::string& spriteName) const {
    auto sheet = GetAll(path);
    return sheet ? sheet->Find(spriteName) : nullptr;
}

LUMIROSE_COMPONENT(ResourceManager, "ResourceManager") { t.base<SystemBehaviour>(); }

}  // namespace Client::Framework
