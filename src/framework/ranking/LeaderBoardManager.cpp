/*
 * Keeps the player's leaderboard record in step with a score store and reads ranks and pages back
 * from it. Initialize picks and configures the store and loads the saved object id and score;
 * until then Save, FetchCurrentRanking and FetchRanking send nothing to the store. Save creates a
 * record or updates the known one. Each store answer first checks that its generation still lives,
 * so one that arrives after Reset touches no state, and the result then sets the offline flag.
 * Names are checked on the way in, when the player sets one, and on the way out, when a page is
 * shown.
 */
#include "framework/ranking/LeaderBoardManager.h"

#include "engine/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Settings.h"
#include "engine/core/TextRules.h"
#include "framework/core/PlayerPrefsEx.h"
#include "framework/ranking/EmbeddedLeaderBoardStore.h"
#include "framework/ranking/ParseLeaderBoardStore.h"

namespace Client::Framework {
namespace {

// An unrecognised backend value falls through to the embedded store after a warning, so a typo in
// the settings still gives a working board. Without an engine the file goes in the working folder.
std::unique_ptr<LeaderBoardStore> StoreFromSettings(const engine::Engine* engine, const std::vector<int>& seedCards,
                                                    int reachableScore) {
    const std::string backend = engine::Settings::GetString("ranking.backend", "embedded");
    if (backend == "parse") return std::make_unique<ParseLeaderBoardStore>(ParseLeaderBoardStore::ConfigFromSettings());
    if (backend != "embedded")
        engine::Log::Warning("[Ranking] unknown ranking.backend '" + backend + "'; using the local one");
    const auto folder = engine ? engine->dataDir() : std::filesystem::path(".");
    return std::make_unique<EmbeddedLeaderBoardStore>(folder / "ranking.sqlite3", seedCards, reachableScore);
}

}  // namespace

void LeaderBoardManager::Initialize(const engine::Engine* engine, const std::string& className,
                                    const std::string& scoreKey) {
    // A second call does nothing, even with other names; Reset has to come first.
    if (_initialized) return;
    _className = className;
    _scoreKey = scoreKey;
    // A store handed over through SetStore beforehand is kept, and the settings are not read.
    // Either way it is configured just below, before any request reaches it.
    if (!store_)
        store_ = StoreFromSettings(engine, seedCardIds ? seedCardIds() : std::vector<int>{},
                                   reachableScore ? reachableScore() : 0);
    store_->Configure(_className, _scoreKey);
    _objectId = PlayerPrefsEx::GetString(ObjectLocalId);
    if (auto saved = PlayerPrefsEx::GetObject<UserScore>(CurrentUserScoreKey)) {
        currentUserScore = *saved;
    } else {
        // The default score is written back at once, so the next start finds a saved object.
        currentUserScore = UserScore{};
        PlayerPrefsEx::SetObject(CurrentUserScoreKey, currentUserScore);
    }
    _initialized = true;
}

void LeaderBoardManager::SetStore(std::unique_ptr<LeaderBoardStore> store) {
    store_ = std::move(store);
    // Before Initialize the class and key names are not settled yet, so configuring is left to
    // Initialize.
    if (store_ && _initialized) store_->Configure(_className, _scoreKey);
}

LeaderBoardStore::Recovery LeaderBoardManager::TakeStoreRecovery() {
    return store_ ? store_->TakeRecovery() : LeaderBoardStore::Recovery{};
}

// Clears memory only: the saved object id, score and name stay in the preferences, and the next
// Initialize reads the first two again. The seedCardIds and reachableScore callbacks are kept too.
void LeaderBoardManager::Reset() {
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

// Code 0 with an empty message means success, which is why callers pass {} for it. A failure is
// logged in any case, but a code from 0 to 499 counts as the store's own reply: 404 leaves
// offline_ false, while -1 or 503 sets it.
void LeaderBoardManager::Answered(const LeaderBoardStore::Error& e, const std::string& what) {
    if (e.code == 0 && e.message.empty()) {
        offline_ = false;
        return;
    }
    // No answer at all, or one that is not the store's, means the store could not be reached.
    offline_ = e.code < 0 || e.code >= 500;
    engine::Log::Warning("[Ranking] " + what + ": error " + std::to_string(e.code) + " " + e.message);
}

void LeaderBoardManager::CreateRecord(const UserScore& score, const std::function<void(bool)>& onCompleted) {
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
        // Kept in memory and in the preferences before the callback runs, so a following Save,
        // even after a restart, updates this record instead of adding another.
        _objectId = *id;
        PlayerPrefsEx::SetString(ObjectLocalId, _objectId);
        onCompleted(true);
    });
}

void LeaderBoardManager::Save(const UserScore& score, std::function<void(bool)> onCompleted) {
    auto done = [onCompleted](bool ok) {
        if (onCompleted) onCompleted(ok);
    };
    if (!_initialized || !store_) {
        engine::Log::Warning("[Ranking] Save before Initialize");
        done(false);
        return;
    }
    // An empty id means no record is known for this player, so there is nothing to update.
    if (_objectId.empty()) {
        CreateRecord(score, done);
        return;
    }
    std::weak_ptr<int> alive = generation_;
    // The score is captured by value because the NotFound branch needs it again after Save has
    // returned.
    store_->Update(
        _objectId, score, [this, alive, score, done](LeaderBoardStore::UpdateResult result, LeaderBoardStore::Error e) {
            if (alive.expired()) return;
            switch (result) {
                case LeaderBoardStore::UpdateResult::Updated:
                    Answered({}, "");
                    done(true);
                    return;
                case LeaderBoardStore::UpdateResult::NotFound:
                    engine::Log::Info("[Ranking] the store no longer has " + _objectId + "; creating a new record");
                    // The old id is replaced only when the create succeeds. If it fails, the next
                    // Save tries the update again and can end up here once more.
                    CreateRecord(score, done);
                    return;
                case LeaderBoardStore::UpdateResult::Failed:
                    Answered(e, "Save");
                    done(false);
                    return;
            }
        });
}

void LeaderBoardManager::FetchCurrentRanking(int currentScore, std::function<void(int)> onFetched) {
    if (!_initialized || !store_) return;
    std::weak_ptr<int> alive = generation_;
    store_->CountGreater(currentScore, [this, alive, onFetched](std::optional<int> count, LeaderBoardStore::Error e) {
        if (alive.expired()) return;
        if (!count)
            Answered(e, "FetchCurrentRanking");
        else
            Answered({}, "");
        // With 4 better scores the rank is 5, and with none it is 1, so 0 is free to mean failure.
        if (onFetched) onFetched(count ? *count + 1 : 0);
    });
}

void LeaderBoardManager::FetchRanking(int rank, int range, std::function<void(std::vector<UserScore>)> onFetched) {
    auto done = [onFetched](std::vector<UserScore> list) {
        if (onFetched) onFetched(std::move(list));
    };
    if (!_initialized || !store_) {
        done({});
        return;
    }
    std::weak_ptr<int> alive = generation_;
    // Here rank is a number of records to skip: rank 20 with range 10 asks for the 21st to the
    // 30th.
    store_->Page(
        rank, range,
        [this, alive, done](std::optional<std::vector<LeaderBoardStore::Record>> page, LeaderBoardStore::Error e) {
            if (alive.expired()) return;
            std::vector<UserScore> list;
            if (!page) {
                Answered(e, "FetchRanking");
            } else {
                Answered({}, "");
                for (auto& r : *page) {
                    // Names come from other players through the server: one that is not UTF-8,
                    // reorders the row, draws nothing or runs past any row is shown as no name.
                    if (!r.score.name.empty()) {
                        auto shown = engine::TextRules::CheckName(r.score.name, ShownNameMaxLength);
                        r.score.name = std::move(shown.cleaned);
                    }
                    list.push_back(std::move(r.score));
                }
            }
            done(std::move(list));
        });
}

engine::TextRules::NameCheck LeaderBoardManager::CheckDisplayName(const std::string& text) {
    auto check = engine::TextRules::CheckName(text, DisplayNameMaxLength);
    // Other players read this name: a zero-width character anywhere in it would let two names that
    // look the same stand for two players.
    if (check.problem == engine::TextRules::NameCheck::Problem::None) {
        // Runs only on a name that passed the first check, so an earlier problem is not
        // overwritten. If decoding yields nothing, the loop has no characters to look at and the
        // verdict stands.
        const auto decoded = engine::TextRules::Decode(check.cleaned);
        for (char32_t c : decoded.value_or(std::u32string{})) {
            if (engine::TextRules::IsInvisible(c)) {
                check.problem = engine::TextRules::NameCheck::Problem::Invisible;
                // Emptied so that a caller reading cleaned without looking at problem does not get
                // the refused name.
                check.cleaned.clear();
                break;
            }
        }
    }
    return check;
}

std::optional<std::string> LeaderBoardManager::CleanDisplayName(const std::string& text) {
    auto check = CheckDisplayName(text);
    if (check.problem != engine::TextRules::NameCheck::Problem::None) return std::nullopt;
    return check.cleaned;
}

std::string LeaderBoardManager::SavedDisplayName() {
    // A name saved before the name rule held (or put in by an import) is used only when it keeps it.
    return CleanDisplayName(PlayerPrefsEx::GetString(DisplayNameKey)).value_or("");
}

bool LeaderBoardManager::SetDisplayName(const std::string& text) {
    // The cleaned form is what gets stored, so the saved name can differ from the typed text.
    const auto name = CleanDisplayName(text);
    if (!name) return false;
    PlayerPrefsEx::SetString(DisplayNameKey, *name);
    currentUserScore.name = *name;
    return true;
}

}  // namespace Client::Framework
