#include "framework/ranking/LeaderBoardManager.h"

#include "engine/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Settings.h"
#include "framework/core/PlayerPrefsEx.h"
#include "framework/ranking/EmbeddedLeaderBoardStore.h"
#include "framework/ranking/ParseLeaderBoardStore.h"

namespace Client::Framework {
namespace {

std::unique_ptr<LeaderBoardStore> StoreFromSettings(const engine::Engine* engine, const std::vector<int>& seedCards,
                                                    int reachableScore)
{
    const std::string backend = engine::Settings::GetString("ranking.backend", "embedded");
    if (backend == "parse") return std::make_unique<ParseLeaderBoardStore>(ParseLeaderBoardStore::ConfigFromSettings());
    if (backend != "embedded") engine::Log::Warning("[Ranking] unknown ranking.backend '" + backend + "'; using the local one");
    const auto folder = engine ? engine->dataDir() : std::filesystem::path(".");
    return std::make_unique<EmbeddedLeaderBoardStore>(folder / "ranking.sqlite3", seedCards, reachableScore);
}

// Decodes one UTF-8 character; false when the bytes are not valid UTF-8.
bool NextCodePoint(const std::string& s, size_t& i, char32_t& out)
{
    const auto c = static_cast<unsigned char>(s[i]);
    int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
    if (extra < 0) return false;
    char32_t cp = extra == 0 ? c : c & (0x3f >> extra);
    for (int k = 1; k <= extra; ++k) {
        if (i + k >= s.size()) return false;
        const auto cc = static_cast<unsigned char>(s[i + k]);
        if ((cc >> 6) != 2) return false;
        cp = (cp << 6) | (cc & 0x3f);
    }
    i += extra + 1;
    out = cp;
    return true;
}

}  // namespace

void LeaderBoardManager::Initialize(const engine::Engine* engine, const std::string& className, const std::string& scoreKey)
{
    if (_initialized) return;
    _className = className;
    _scoreKey = scoreKey;
    if (!store_)
        store_ = StoreFromSettings(engine, seedCardIds ? seedCardIds() : std::vector<int>{}, reachableScore ? reachableScore() : 0);
    store_->Configure(_className, _scoreKey);
    _objectId = PlayerPrefsEx::GetString(ObjectLocalId);
    if (auto saved = PlayerPrefsEx::GetObject<UserScore>(CurrentUserScoreKey)) {
        currentUserScore = *saved;
    } else {
        currentUserScore = UserScore{};
        PlayerPrefsEx::SetObject(CurrentUserScoreKey, currentUserScore);
    }
    _initialized = true;
}

void LeaderBoardManager::SetStore(std::unique_ptr<LeaderBoardStore> store)
{
    store_ = std::move(store);
    if (store_ && _initialized) store_->Configure(_className, _scoreKey);
}

LeaderBoardStore::Recovery LeaderBoardManager::TakeStoreRecovery()
{
    return store_ ? store_->TakeRecovery() : LeaderBoardStore::Recovery{};
}

void LeaderBoardManager::Reset()
{
    // Answers still under way belong to the old data and are dropped.
    generation_ = std::make_shared<int>(0);
    store_.reset();
    currentUserScore = UserScore{};
    _initialized = false;
    _className = DefaultClassName;
    _scoreKey = DefaultScoreKey;
    _objectId.clear();
    offline_ = false;
}

void LeaderBoardManager::Answered(const LeaderBoardStore::Error& e, const std::string& what)
{
    if (e.code == 0 && e.message.empty()) {
        offline_ = false;
        return;
    }
    // No answer at all, or one that is not the store's, means the store could not be reached.
    offline_ = e.code < 0 || e.code >= 500;
    engine::Log::Warning("[Ranking] " + what + ": error " + std::to_string(e.code) + " " + e.message);
}

void LeaderBoardManager::CreateRecord(const UserScore& score, const std::function<void(bool)>& onCompleted)
{
    std::weak_ptr<int> alive = generation_;
    store_->Create(score, [this, alive, onCompleted](std::optional<std::string> id, LeaderBoardStore::Error e) {
        if (alive.expired()) return;
        if (!id) {
            Answered(e, "Save");
            onCompleted(false);
            return;
        }
        Answered({}, "");
        engine::Log::Info("Saved ObjectID:" + *id);
        _objectId = *id;
        PlayerPrefsEx::SetString(ObjectLocalId, _objectId);
        onCompleted(true);
    });
}

void LeaderBoardManager::Save(const UserScore& score, std::function<void(bool)> onCompleted)
{
    auto done = [onCompleted](bool ok) {
        if (onCompleted) onCompleted(ok);
    };
    if (!_initialized || !store_) {
        engine::Log::Warning("[Ranking] Save before Initialize");
        done(false);
        return;
    }
    if (_objectId.empty()) {
        CreateRecord(score, done);
        return;
    }
    std::weak_ptr<int> alive = generation_;
    store_->Update(_objectId, score, [this, alive, score, done](LeaderBoardStore::UpdateResult result, LeaderBoardStore::Error e) {
        if (alive.expired()) return;
        switch (result) {
            case LeaderBoardStore::UpdateResult::Updated:
                Answered({}, "");
                done(true);
                return;
            case LeaderBoardStore::UpdateResult::NotFound:
                engine::Log::Info("[Ranking] the store no longer has " + _objectId + "; creating a new record");
                CreateRecord(score, done);
                return;
            case LeaderBoardStore::UpdateResult::Failed:
                Answered(e, "Save");
                done(false);
                return;
        }
    });
}

void LeaderBoardManager::FetchCurrentRanking(int currentScore, std::function<void(int)> onFetched)
{
    if (!_initialized || !store_) return;
    std::weak_ptr<int> alive = generation_;
    store_->CountGreater(currentScore, [this, alive, onFetched](std::optional<int> count, LeaderBoardStore::Error e) {
        if (alive.expired()) return;
        if (!count) Answered(e, "FetchCurrentRanking");
        else Answered({}, "");
        if (onFetched) onFetched(count ? *count + 1 : 0);
    });
}

void LeaderBoardManager::FetchRanking(int rank, int range, std::function<void(std::vector<UserScore>)> onFetched)
{
    auto done = [onFetched](std::vector<UserScore> list) {
        if (onFetched) onFetched(std::move(list));
    };
    if (!_initialized || !store_) {
        done({});
        return;
    }
    std::weak_ptr<int> alive = generation_;
    store_->Page(rank, range,
                 [this, alive, done](std::optional<std::vector<LeaderBoardStore::Record>> page, LeaderBoardStore::Error e) {
                     if (alive.expired()) return;
                     std::vector<UserScore> list;
                     if (!page) {
                         Answered(e, "FetchRanking");
                     } else {
                         Answered({}, "");
                         for (auto& r : *page) list.push_back(std::move(r.score));
                     }
                     done(std::move(list));
                 });
}

std::optional<std::string> LeaderBoardManager::CleanDisplayName(const std::string& text)
{
    // Trim blanks (ASCII and the ideographic space) at both ends.
    std::vector<std::pair<size_t, char32_t>> chars;
    for (size_t i = 0; i < text.size();) {
        const size_t at = i;
        char32_t cp = 0;
        if (!NextCodePoint(text, i, cp)) return std::nullopt;
        chars.emplace_back(at, cp);
    }
    auto blank = [](char32_t c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == 0x3000; };
    size_t first = 0, last = chars.size();
    while (first < last && blank(chars[first].second)) ++first;
    while (last > first && blank(chars[last - 1].second)) --last;
    const size_t count = last - first;
    if (count == 0 || count > static_cast<size_t>(DisplayNameMaxLength)) return std::nullopt;
    for (size_t k = first; k < last; ++k) {
        const char32_t c = chars[k].second;
        // Controls, line breaks, zero-width marks and direction overrides (which turn the rest of a row around).
        if (c < 0x20 || (c >= 0x7f && c < 0xa0) || c == 0x2028 || c == 0x2029 || (c >= 0x200b && c <= 0x200f) ||
            (c >= 0x202a && c <= 0x202e) || (c >= 0x2066 && c <= 0x2069) || c == 0xfeff || (c >= 0xd800 && c <= 0xdfff)) {
            return std::nullopt;
        }
    }
    const size_t begin = chars[first].first;
    const size_t end = last < chars.size() ? chars[last].first : text.size();
    return text.substr(begin, end - begin);
}

std::string LeaderBoardManager::SavedDisplayName() { return PlayerPrefsEx::GetString(DisplayNameKey); }

bool LeaderBoardManager::SetDisplayName(const std::string& text)
{
    const auto name = CleanDisplayName(text);
    if (!name) return false;
    PlayerPrefsEx::SetString(DisplayNameKey, *name);
    currentUserScore.name = *name;
    return true;
}

}  // namespace Client::Framework
