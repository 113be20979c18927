/*
 * Fills a local cache of master tables from packaged resources or from a server, and reads the
 * cached text back. Both loaders save along the same path: check the name, obtain the text, check
 * it against the master catalog, then hand it to WriteFile. Results come back through callbacks,
 * with false or an empty string for failure. Initialize has to run first, because it sets the
 * folder that GetFilePath builds on. The packaged loader stores an enveloped file without an
 * extension and the server loader a plain ".json" file, so one table can have both copies in the
 * same folder.
 */
#include "framework/data/DaoLoader.h"

#include <fstream>
#include <sstream>

#include "engine/Engine.h"
#include "engine/core/FileRead.h"
#include "engine/core/Log.h"
#include "engine/core/PrivateFiles.h"
#include "engine/core/Settings.h"
#include "framework/core/ResourceManager.h"
#include "framework/core/Restful.h"
#include "framework/core/TextEnvelope.h"
#include "framework/data/MasterManager.h"

namespace Client::Framework {
namespace fs = std::filesystem;

// Accepts 1 to 128 characters. Dots and slashes are refused, so a name such as "../x" cannot lead
// out of the cache folder.
bool IDaoLoader::IsSafeMasterName(const std::string& name) {
    if (name.empty() || name.size() > 128) return false;
    // The cast matters: std::isalnum is undefined for negative values, which a plain char can hold
    // for non-ASCII bytes.
    for (char c : name)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_')) return false;
    return true;
}

fs::path IDaoLoader::CacheFolder(const engine::Engine* e) {
    fs::path base = e && !e->dataDir().empty() ? e->dataDir() : fs::path(".");
    return base / "Master";
}

bool IDaoLoader::ExistFile(const std::string& fileName) const {
    if (!IsSafeMasterName(fileName)) return false;
    std::error_code ec;
    // GetFilePath is virtual, so each loader looks for its own form of the file. With the error
    // code, a file system failure reads as "not there" instead of throwing, and a folder of that
    // name does not count.
    return fs::is_regular_file(GetFilePath(fileName), ec);
}

bool IDaoLoader::WriteFile(const fs::path& file, const std::string& content) {
    // Written beside, synced and renamed over, so a crash never leaves half a table behind; the cache
    // is the player's alone (0600 files in a 0700 folder).
    std::string error;
    if (!engine::PrivateFiles::ReplaceFile(file, content, &error)) {
        engine::Log::Warning("Master: cannot write " + file.string() + ": " + error);
        return false;
    }
    return true;
}

// Leaves out untouched on failure. Only a refused file is logged here; other failures just return
// false, and the caller decides what they mean.
bool IDaoLoader::ReadFile(const fs::path& file, std::string& out) {
    auto read = engine::FileRead::Read(file);
    if (read.status == engine::FileRead::Status::Refused)
        engine::Log::Warning("Master: " + file.string() + " " + read.reason + "; not used");
    if (!read.ok()) return false;
    out = std::move(read.bytes);
    return true;
}

// ---- packaged loader ----

void ResoucesDaoLoader::Initialize(const engine::Engine* engine) { folder_ = CacheFolder(engine); }

fs::path ResoucesDaoLoader::GetFilePath(const std::string& fileName) const { return folder_ / fileName; }

// Requests the text asset and answers once the resource manager reports it loaded. A missing asset
// is passed on as "", which SaveJson turns into a failed save.
void ResoucesDaoLoader::_LoadMaster(const std::string& name, std::function<void(const std::string&)> onLoaded) {
    std::string path = "Texts/Master/" + name;
    auto* rm = ResourceManager::Instance();
    rm->LoadTextAssets({path});
    // Everything is captured by value, so the callback does not depend on this call's locals still
    // existing.
    rm->ResourcesLoaded([path, name, onLoaded] {
        engine::Log::Info("resouces Loaded:" + path);
        auto text = ResourceManager::Instance()->Get<TextAsset>(path);
        if (!text) {
            engine::Log::Warning("Master[" + name + ".json]がありません");
            onLoaded("");
            return;
        }
        engine::Log::Debug("Asset json:" + text->text);
        onLoaded(text->text);
    });
}

// Both checks come before the write, so a refused text leaves an earlier cached copy as it was.
bool ResoucesDaoLoader::SaveJson(const std::string& name, const std::string& json) {
    if (json.empty() || !IsSafeMasterName(name)) return false;
    if (auto why = MasterManager::Catalog().Check(name, json); !why.empty()) {
        engine::Log::Warning("Master[" + name + "] not stored: " + why);
        return false;
    }
    return WriteFile(GetFilePath(name), TextEnvelope::Wrap(json));
}

void ResoucesDaoLoader::SaveRootMaster(std::function<void(bool)> onCompleted) {
    SaveMaster("RootMaster", std::move(onCompleted));
}

void ResoucesDaoLoader::SaveMaster(const std::string& file, std::function<void(bool)> onCompleted) {
    if (!IsSafeMasterName(file)) {
        engine::Log::Warning("Master: refused the table name '" + file + "'");
        onCompleted(false);
        return;
    }
    // The callback uses this loader through its captured pointer, so the loader must stay alive
    // until the asset has been delivered.
    _LoadMaster(file, [this, file, onCompleted](const std::string& text) { onCompleted(SaveJson(file, text)); });
}

// Undoes the envelope that SaveJson put on. A refused name, an unreadable file and a damaged
// envelope all give "", but only the damage is logged here.
std::string ResoucesDaoLoader::ReadCached(const std::string& masterName) const {
    if (!IsSafeMasterName(masterName)) return "";
    std::string raw, error;
    if (!ReadFile(GetFilePath(masterName), raw)) return "";
    auto text = TextEnvelope::Unwrap(raw, &error);
    if (!text) {
        engine::Log::Warning("Master[" + GetFilePath(masterName).string() + "] is damaged: " + error);
        return "";
    }
    return *text;
}

// Calls onLoaded before returning, so callers must be ready for the result during the call itself.
// ExistFile also turns away unsafe names.
void ResoucesDaoLoader::LoadJson(const std::string& masterName, std::function<void(const std::string&)> onLoaded) {
    if (!ExistFile(masterName)) {
        engine::Log::Warning("Master[" + GetFilePath(masterName).string() + "]がありません");
        onLoaded("");
        return;
    }
    onLoaded(ReadCached(masterName));
}

// ---- server loader ----

void ServerDaoLoader::Initialize(const engine::Engine* engine) { folder_ = CacheFolder(engine); }

fs::path ServerDaoLoader::GetFilePath(const std::string& fileName) const { return folder_ / (fileName + ".json"); }

// Downloads one table and stores it only after every check has passed. onCompleted gets true only
// when the file was written.
void ServerDaoLoader::Fetch(const std::string& script, const std::string& name, std::function<void(bool)> onCompleted) {
    if (!IsSafeMasterName(name)) {
        engine::Log::Warning("Master: refused the table name '" + name + "'");
        onCompleted(false);
        return;
    }
    std::string base = engine::Settings::GetString("master.serverUrl", "");
    // Adds the slash only to a base that lacks one; an empty base stays empty. For the table
    // "Item" and get_master.php the part after the base is "get_master.php?master=Item".
    if (!base.empty() && base.back() != '/') base += '/';
    std::string url = base + script + "?master=" + engine::HttpClient::UrlEncode(name);
    engine::Log::Info("Load Master url => " + url);
    // The path is worked out before the request, so the callback needs nothing from the loader and
    // does not capture it.
    fs::path file = GetFilePath(name);
    Restful::Instance()->GET(url, [file, name, onCompleted](const RestRequest& r) {
        engine::Log::Debug("Load Master Loaded => " + r.text);
        // No answer within the time-out is a failure like any other: nothing is written.
        if (!r.finished) {
            engine::Log::Warning("Load Master failed: no answer from " + r.url + " within " +
                                 std::to_string(static_cast<int>(Rest::TIME_OUT)) + " s");
            onCompleted(false);
            return;
        }
        // An empty body counts as a failure even when no error was reported; it would otherwise go
        // on to the catalog check.
        if (!r.error.empty() || r.text.empty()) {
            if (!r.error.empty()) engine::Log::Warning("Load Master failed: " + r.error);
            onCompleted(false);
            return;
        }
        // An answer that is not this table (an error object, another table, a cut-off body) is never
        // stored, so neither it nor its version sticks.
        if (auto why = MasterManager::Catalog().Check(name, r.text); !why.empty()) {
            engine::Log::Warning("Load Master refused the answer for " + name + ": " + why);
            onCompleted(false);
            return;
        }
        engine::Log::Info("Save Local Master file => " + file.string());
        onCompleted(WriteFile(file, r.text));
    });
}

void ServerDaoLoader::SaveRootMaster(std::function<void(bool)> onCompleted) {
    Fetch("get_rootmaster.php", "RootMaster", std::move(onCompleted));
}

void ServerDaoLoader::SaveMaster(const std::string& file, std::function<void(bool)> onCompleted) {
    Fetch("get_master.php", file, std::move(onCompleted));
}

// The file holds the answer as received, so there is no envelope to undo here.
std::string ServerDaoLoader::ReadCached(const std::string& masterName) const {
    if (!IsSafeMasterName(masterName)) return "";
    std::string text;
    return ReadFile(GetFilePath(masterName), text) ? text : "";
}

// Answers before returning, as the packaged loader does, and gives "" when the copy is missing or
// cannot be read.
void ServerDaoLoader::LoadJson(const std::string& masterName, std::function<void(const std::string&)> onLoaded) {
    if (!ExistFile(masterName)) {
        engine::Log::Warning("Master[" + GetFilePath(masterName).string() + "]がありません");
        onLoaded("");
        return;
    }
    onLoaded(ReadCached(masterName));
}

}  // namespace Client::Framework
