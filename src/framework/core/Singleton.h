#pragma once
#include <cxxabi.h>

#include <memory>
#include <string>
#include <typeinfo>

#include "engine/core/Log.h"
#include "engine/core/Process.h"
#include "engine/core/World.h"
#include "framework/core/SystemBehaviour.h"

namespace Client::Framework {

namespace detail {
// "Client::Game::CoinManager" → full name; short name is the last part.
template <class T>
std::string FullTypeName() {
    int status = 0;
    char* d = abi::__cxa_demangle(typeid(T).name(), nullptr, nullptr, &status);
    std::string name = (status == 0 && d) ? d : typeid(T).name();
    std::free(d);
    // Written with dots, as the game's log lines show type names.
    std::string out;
    for (size_t i = 0; i < name.size(); ++i) {
        if (name[i] == ':' && i + 1 < name.size() && name[i + 1] == ':') {
            out += '.';
            ++i;
        } else
            out += name[i];
    }
    return out;
}
template <class T>
std::string ShortTypeName() {
    std::string full = FullTypeName<T>();
    auto dot = full.rfind('.');
    return dot == std::string::npos ? full : full.substr(dot + 1);
}
// Shared lookup of the component singletons: the first component of type T in the loaded scenes, or a
// new object named after T carrying one. `missing` is the text logged after the type name when none exists.
template <class T>
T* FindOrCreate(bool includeInactive, const char* missing) {
    engine::Log::Info("create SingletonBehaviour<" + FullTypeName<T>() + ">");
    auto* world = engine::World::Current();
    T* found = world ? world->FindObjectOfType<T>(includeInactive) : nullptr;
    if (found) return found;
    engine::Log::Info(FullTypeName<T>() + missing);
    auto obj = engine::SceneObject::New(ShortTypeName<T>());
    return obj->template AddComponent<T>();
}
}  // namespace detail

// What both component singletons share: the kept handle and the "is Initialized" log line.
template <class T>
class SingletonComponent : public SystemBehaviour {
public:
    [[nodiscard]] static bool HasInstance() { return instance().get() != nullptr; }
    void Initialize() override {
        auto* o = cachedSceneObject();
        engine::Log::Info((o ? o->name() : detail::ShortTypeName<T>()) + " is Initialized");
    }

protected:
    // The kept handle lives in the process's state, so a process reset forgets it with the rest.
    struct Kept {
        engine::Handle<T> handle;
    };
    static engine::Handle<T>& instance() { return engine::Process().value_or<Kept>().handle; }
};

// One instance for the whole process, kept across scene loads. The lookup never initialises it: each
// manager is initialised by its owner.
template <class T>
class GameSingleton : public SingletonComponent<T> {
public:
    static T* Instance() {
        if (auto* i = SingletonComponent<T>::instance().get()) return i;
        T* found = detail::FindOrCreate<T>(false, "is nothing");
        SingletonComponent<T>::instance() = found->template handleAs<T>();
        if (auto* obj = found->sceneObject()) obj->DontDestroyOnLoad();
        return found;
    }
};

// One instance per loaded scene; found or created on first access in each scene and initialised then.
template <class T>
class SceneSingleton : public SingletonComponent<T> {
public:
    static T* Instance() {
        if (auto* i = SingletonComponent<T>::instance().get()) return i;
        T* found = detail::FindOrCreate<T>(true, " is nothing");
        SingletonComponent<T>::instance() = found->template handleAs<T>();
        found->Initialize();
        return found;
    }
};

// A plain object made on first access and kept for the life of the process (or until a process reset).
template <class T>
class Singleton {
public:
    static T* Instance() { return &engine::Process().value_or<T>(); }
};

}  // namespace Client::Framework
