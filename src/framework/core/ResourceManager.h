#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "engine/core/Routine.h"
#include "engine/render/Texture.h"
#include "engine/resources/Resources.h"
#include "framework/core/Singleton.h"

namespace Client::Framework {

// A packaged text (the master JSON files).
struct TextAsset {
    std::string text;
};

// Loads packaged resources on request, at most one path per frame per request, and keeps every result
// (failures too) for the rest of the process.
class ResourceManager : public GameSingleton<ResourceManager> {
public:
    void Initialize() override { GameSingleton<ResourceManager>::Initialize(); }

    void LoadTemplates(const std::vector<std::string>& paths) { Loads<const engine::Template>(paths); }
    // For a frame routine: `co_await resources->Loaded();` ends when every requested load has.
    [[nodiscard]] engine::Completion<> Loaded() {
        engine::Completion<> done;
        ResourcesLoaded(done.Callback());
        return done;
    }
    void LoadSpriteSheets(const std::vector<std::string>& paths) { LoadAlls<engine::Sprite>(paths); }
    void LoadAudioClips(const std::vector<std::string>& paths);
    void LoadTextAssets(const std::vector<std::string>& paths) { Loads<TextAsset>(paths); }

    template <class T>
    void Loads(const std::vector<std::string>& paths) {
        StartLoads(paths, typeid(T), false);
    }
    template <class T>
    void LoadAlls(const std::vector<std::string>& paths) {
        StartLoads(paths, typeid(T), true);
    }

    // Calls func once nothing is loading: at once when idle, else on the first frame progress is 0.
    void ResourcesLoaded(std::function<void()> func);
    [[nodiscard]] bool IsLoading() const { return progress > 0; }
    [[nodiscard]] bool IsGet(const std::string& path) const { return cache.count(path) > 0; }

    template <class T>
    [[nodiscard]] std::shared_ptr<T> Get(const std::string& path) const {
        auto it = cache.find(path);
        if (it == cache.end() || !it->second.object || it->second.all || it->second.type != typeid(T)) return nullptr;
        return std::static_pointer_cast<T>(it->second.object);
    }
    // The sprites of a cached sheet, or none.
    [[nodiscard]] std::shared_ptr<engine::SpriteSheet> GetAll(const std::string& path) const;
    [[nodiscard]] bool IsGetSprite(const std::string& path, const std::string& spriteName) const;
    [[nodiscard]] std::shared_ptr<engine::Sprite> GetSprite(const std::string& path,
                                                            const std::string& spriteName) const;

    // How one resource kind is read from the packaged resources (with the engine the manager runs on);
    // the audio layer adds its clips.
    using Loader = std::function<std::shared_ptr<void>(engine::Engine* engine, const std::string& path)>;
    static void RegisterLoader(std::type_index type, Loader loader);
    static void RegisterAudioLoader(std::type_index type, Loader loader);

    int progress = 0;
    bool _output = true;

private:
    struct Entry {
        std::shared_ptr<void> object;
        std::type_index type = typeid(void);
        bool all = false;
    };
    void StartLoads(std::vector<std::string> paths, std::type_index type, bool all);
    engine::Routine LoadRoutine(std::vector<std::string> paths, std::type_index type, bool all);
    engine::Routine WaitLoaded(std::function<void()> func);
    void LoadNow(const std::string& path, std::type_index type, bool all);

    std::map<std::string, Entry> cache;
};

}  // namespace Client::Framework
