#pragma once
#include <filesystem>
#include <functional>
#include <string>

namespace engine {
class Engine;
}

namespace Client::Framework {

// Where master tables come from and where their local copies are kept.
class IDaoLoader {
public:
    virtual ~IDaoLoader() = default;
    // Takes its cache folder from the engine's data folder.
    virtual void Initialize(const engine::Engine* engine) = 0;
    [[nodiscard]] virtual std::filesystem::path GetFilePath(const std::string& fileName) const = 0;
    [[nodiscard]] virtual bool ExistFile(const std::string& fileName) const;
    virtual void SaveRootMaster(std::function<void(bool)> onCompleted) = 0;
    virtual void SaveMaster(const std::string& file, std::function<void(bool)> onCompleted) = 0;
    virtual void LoadJson(const std::string& masterName, std::function<void(const std::string&)> onLoaded) = 0;
    // The cached text read at once ("" when missing or unreadable); the sync uses it to check copies.
    [[nodiscard]] virtual std::string ReadCached(const std::string& masterName) const = 0;

    // A master name from the root master becomes a file name: only letters, digits and '_' are allowed.
    [[nodiscard]] static bool IsSafeMasterName(const std::string& name);
    // "Master" in the engine's data folder (the working folder without one).
    [[nodiscard]] static std::filesystem::path CacheFolder(const engine::Engine* engine);
    static bool WriteFile(const std::filesystem::path& file, const std::string& content);
    [[nodiscard]] static bool ReadFile(const std::filesystem::path& file, std::string& out);
};

// Copies tables from the packaged resources into the cache, wrapped in the text envelope.
class ResoucesDaoLoader : public IDaoLoader {
public:
    void Initialize(const engine::Engine* engine) override;
    [[nodiscard]] std::filesystem::path GetFilePath(const std::string& fileName) const override;
    void SaveRootMaster(std::function<void(bool)> onCompleted) override;
    void SaveMaster(const std::string& file, std::function<void(bool)> onCompleted) override;
    void LoadJson(const std::string& masterName, std::function<void(const std::string&)> onLoaded) override;
    [[nodiscard]] std::string ReadCached(const std::string& masterName) const override;
    bool SaveJson(const std::string& name, const std::string& json);

private:
    void _LoadMaster(const std::string& name, std::function<void(const std::string&)> onLoaded);
    std::filesystem::path folder_;
};

// Downloads tables from the master-data server into the cache as received.
class ServerDaoLoader : public IDaoLoader {
public:
    void Initialize(const engine::Engine* engine) override;
    [[nodiscard]] std::filesystem::path GetFilePath(const std::string& fileName) const override;
    void SaveRootMaster(std::function<void(bool)> onCompleted) override;
    void SaveMaster(const std::string& file, std::function<void(bool)> onCompleted) override;
    void LoadJson(const std::string& masterName, std::function<void(const std::string&)> onLoaded) override;
    [[nodiscard]] std::string ReadCached(const std::string& masterName) const override;

private:
    void Fetch(const std::string& script, const std::string& name, std::function<void(bool)> onCompleted);
    std::filesystem::path folder_;
};

}  // namespace Client::Framework
