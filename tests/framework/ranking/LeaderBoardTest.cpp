/*
 * Runs the ranking screen's logic against a real SQLite store in the test's data folder.
 * RankingBoard posts the player's score through LeaderBoardManager, which keeps the record id in
 * the preferences and talks to a LeaderBoardStore; here that is a CountingStore wrapped around the
 * embedded one. Answers arrive over later frames, so a test calls Settle before it looks at rows,
 * dialogs or counters. Methods of the embedded store ending in Now answer at once and bypass the
 * counters, which lets a test prepare or inspect the board directly. The later tests cover seeding
 * and recovery from a damaged file.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>
#include <optional>
#include <random>
#include <set>
#include <thread>

#include "engine/core/Settings.h"
#include "framework/HeadlessGame.h"
#include "framework/core/PlayerPrefsEx.h"
#include "framework/ranking/EmbeddedLeaderBoardStore.h"
#include "framework/ranking/LeaderBoardManager.h"
#include "framework/ranking/RankingBoard.h"

namespace Client::Framework {
namespace {

// Counts the writes that reach a store, and can make them fail.
class CountingStore : public LeaderBoardStore {
public:
    // Takes ownership of the wrapped store; calls that are not made to fail are handed on to it.
    explicit CountingStore(std::unique_ptr<LeaderBoardStore> inner) : inner_(std::move(inner)) {}
    void Configure(const std::string& c, const std::string& k) override { inner_->Configure(c, k); }
    void Create(const UserScore& s, std::function<void(std::optional<std::string>, Error)> done) override
    {
        // Counted before the failure switch, so creates and updates are attempts, not successes.
        ++creates;
        // The failure is reported at once, within the call, and the wrapped store never sees the
        // write.
        if (failWrites) return done(std::nullopt, {-1, "no answer"});
        inner_->Create(s, std::move(done));
    }
    void Update(const std::string& id, const UserScore& s, std::function<void(UpdateResult, Error)> done) override
    {
        ++updates;
        if (failWrites) return done(UpdateResult::Failed, {-1, "no answer"});
        inner_->Update(id, s, std::move(done));
    }
    void CountGreater(int score, std::function<void(std::optional<int>, Error)> done) override
    {
        // Reads are neither counted nor affected by failWrites.
        inner_->CountGreater(score, std::move(done));
    }
    void Page(int skip, int limit, std::function<void(std::optional<std::vector<Record>>, Error)> done) override
    {
        inner_->Page(skip, limit, std::move(done));
    }
    // Handed through so that a recovery noted by the wrapped store is still reported from behind
    // this wrapper.
    Recovery TakeRecovery() override { return inner_->TakeRecovery(); }
    int creates = 0, updates = 0;
    bool failWrites = false;

private:
    std::unique_ptr<LeaderBoardStore> inner_;
};

class LeaderBoardTest : public HeadlessGame {
protected:
    void SetUp() override
    {
        HeadlessGame::SetUp();
        // The manager is a shared instance, so whatever an earlier test left in it is cleared
        // before this test's store goes in.
        LeaderBoardManager::Instance()->Reset();
        auto embedded = std::make_unique<EmbeddedLeaderBoardStore>(dataDir / "ranking.sqlite3", std::vector<int>{1001, 1002, 1003});
        // local and store are plain observers. Ownership moves from the embedded store into the
        // wrapper and from there into the manager, so both are usable only while the manager holds
        // that store.
        local = embedded.get();
        auto counting = std::make_unique<CountingStore>(std::move(embedded));
        store = counting.get();
        LeaderBoardManager::Instance()->SetStore(std::move(counting));
        board = std::make_unique<RankingBoard>();
        // Shows and hides are summed, so 0 after settling means that every show was matched by a
        // hide; a lost hide would leave it positive.
        board->onLoading = [this](bool shown) { loading += shown ? 1 : -1; };
        board->onRows = [this](const std::vector<RankingBoard::Row>& r) { rows = r; ++pages; };
        board->onOkDialog = [this](const std::string& title, const std::string&) { dialogs.push_back(title); };
    }
    void TearDown() override
    {
        // The board goes first, while the manager and the engine it worked with are still there.
        board.reset();
        LeaderBoardManager::Instance()->Reset();
        HeadlessGame::TearDown();
    }
    void Settle(int frames = 10) { Frames(frames); }

    EmbeddedLeaderBoardStore* local = nullptr;
    CountingStore* store = nullptr;
    std::unique_ptr<RankingBoard> board;
    std::vector<RankingBoard::Row> rows;
    std::vector<std::string> dialogs;
    int loading = 0, pages = 0;
};

TEST_F(LeaderBoardTest, TheFirstOpeningCreatesTheRecordAndTheSecondPostsNothing)
{
    board->Open(900, {1001, 1002, 1003});
    // Loading is still shown right after Open, which proves that the answers come in later frames.
    EXPECT_EQ(loading, 1);
    Settle();
    EXPECT_EQ(loading, 0);
    EXPECT_EQ(store->creates, 1);
    const std::string id = PlayerPrefsEx::GetString(LeaderBoardManager::ObjectLocalId);
    EXPECT_FALSE(id.empty());
    EXPECT_TRUE(Logged("Saved ObjectID:" + id));
    ASSERT_EQ(rows.size(), 10u) << "the seeded rivals fill the first page";
    for (size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].rank, static_cast<int>(i) + 1);
        // The first row has no predecessor, and i - 1 would wrap round for an unsigned 0.
        if (i) EXPECT_GE(rows[i - 1].score, rows[i].score);
    }
    // The last posted score is kept in the preferences; a later opening with the same score and
    // cards posts nothing because of it.
    auto posted = PlayerPrefsEx::GetObject<UserScore>(RankingBoard::RankingScoreKey);
    ASSERT_TRUE(posted);
    EXPECT_EQ(posted->score, 900);

    board->Open(900, {1001, 1002, 1003});
    Settle();
    // The sum is still the single create of the first opening. The next opening, with 950 instead
    // of 900, adds the one update.
    EXPECT_EQ(store->creates + store->updates, 1) << "nothing changed, nothing posted";
    board->Open(950, {1001, 1002, 1003});
    Settle();
    EXPECT_EQ(store->updates, 1);
    EXPECT_EQ(PlayerPrefsEx::GetString(LeaderBoardManager::ObjectLocalId), id) << "an update keeps the record";
    EXPECT_EQ(loading, 0);
}

TEST_F(LeaderBoardTest, AroundMeShowsThePlayerFourthUnlessNearTheTop)
{
    // Rank r of a fresh board of exactly the seeded rivals: put the player right below rival r-1.
    LeaderBoardManager::Instance()->Initialize(eng.get());
    // Asks for more rows than are seeded, so the size check would also notice a surplus.
    auto top = local->PageNow(0, 60);
    ASSERT_TRUE(top);
    ASSERT_EQ(top->size(), static_cast<size_t>(EmbeddedLeaderBoardStore::SeedGroupCount));
    struct Case {
        int rank, firstShown;
    };
    // The first rank shown is the player's rank minus 3, but at least 1: rank 20 starts at 17 and
    // rank 5 at 2, while ranks 1 and 2 both start at 1.
    for (const Case c : {Case{1, 1}, Case{2, 1}, Case{5, 2}, Case{20, 17}}) {
        SCOPED_TRACE(c.rank);
        // The rival ranked just above the player sits at index rank - 2, and one point less puts
        // the player right below. For rank 5 that is index 3. Rank 1 has nobody above, so it takes
        // the top score plus 1000000.
        const int score = (*top)[c.rank - 2 >= 0 ? c.rank - 2 : 0].score.score - (c.rank == 1 ? -1000000 : 1);
        board = std::make_unique<RankingBoard>();
        board->onRows = [this](const std::vector<RankingBoard::Row>& r) { rows = r; };
        board->onLoading = [this](bool shown) { loading += shown ? 1 : -1; };
        // Forgets the posted score but not the record id, so each case posts again and moves the
        // same record. A second record left at the top by the rank 1 case would push the following
        // cases down by one.
        PlayerPrefsEx::DeleteKey(RankingBoard::RankingScoreKey);
        board->Open(score, {1001});
        Settle();
        board->OnClickButton(RankingBoard::AroundMe);
        Settle();
        ASSERT_FALSE(rows.empty());
        EXPECT_EQ(rows.front().rank, c.firstShown);
        EXPECT_EQ(rows.size(), 10u);
        const auto me = std::find_if(rows.begin(), rows.end(), [&](auto& r) { return r.score == score; });
        ASSERT_NE(me, rows.end());
        EXPECT_EQ(me->rank, c.rank);
        EXPECT_EQ(loading, 0);
    }
    // Left over from the last case: ten rows starting at rank 17 end at 26.
    EXPECT_EQ(rows.back().rank, 26);
}

TEST_F(LeaderBoardTest, ThreeIdolsStoreZeroInTheLastTwoFieldsAndShowThreeImages)
{
    // A score far above the seeded rivals makes the player's record the first one in both the
    // store and the rows.
    board->Open(123456789, {1001, 1002, 1003});
    Settle();
    auto page = local->PageNow(0, 1);
    ASSERT_TRUE(page && page->size() == 1);
    // The stored list is padded with zeros to five entries, and the zeros are dropped again before
    // display.
    EXPECT_EQ(page->front().score.idolIdList, (std::vector<int>{1001, 1002, 1003, 0, 0}));
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(rows.front().idolIds, (std::vector<int>{1001, 1002, 1003}));
}

TEST_F(LeaderBoardTest, AFailedPostShowsTheDialogAndIsTriedAgainNextTime)
{
    // A first successful post leaves 700 in the preferences, so the failure that follows has an
    // earlier value to preserve.
    board->Open(700, {1001});
    Settle();
    ASSERT_TRUE(dialogs.empty());
    store->failWrites = true;
    board->Open(800, {1001});
    Settle();
    EXPECT_EQ(dialogs, (std::vector<std::string>{"无法获得排名"}));
    // Keeping 700 is what brings the retry about: the next Open with 800 still differs from the
    // last posted score. Had 800 been saved here, that opening would post nothing.
    EXPECT_EQ(PlayerPrefsEx::GetObject<UserScore>(RankingBoard::RankingScoreKey)->score, 700) << "the last posted record stays";
    EXPECT_EQ(loading, 0);
    store->failWrites = false;
    board->Open(800, {1001});
    Settle();
    EXPECT_EQ(PlayerPrefsEx::GetObject<UserScore>(RankingBoard::RankingScoreKey)->score, 800);
}

TEST_F(LeaderBoardTest, ARecordTheStoreLostIsCreatedAgainAndItsIdKept)
{
    // An id that no record in the store has, as if the record had been lost. It is in the
    // preferences before the manager is initialized.
    PlayerPrefsEx::SetString(LeaderBoardManager::ObjectLocalId, "GoneGone42");
    std::optional<bool> saved;
    auto* manager = LeaderBoardManager::Instance();
    manager->Initialize(eng.get());
    manager->Save(UserScore{500, "", {1001}}, [&](bool ok) { saved = ok; });
    Settle();
    ASSERT_TRUE(saved && *saved);
    const std::string id = PlayerPrefsEx::GetString(LeaderBoardManager::ObjectLocalId);
    EXPECT_NE(id, "GoneGone42");
    // The new id must replace the old one both in memory and in the preferences, or the next save
    // would look for the lost record again.
    EXPECT_EQ(manager->_objectId, id);
    EXPECT_EQ(store->creates, 1);
}

TEST_F(LeaderBoardTest, RanksComeFromTheGreaterThanCountAndTiesShareTheBetterRank)
{
    auto* manager = LeaderBoardManager::Instance();
    manager->Initialize(eng.get());
    // All three scores lie above the seeded rivals, so the expected ranks depend on these rows
    // alone.
    ASSERT_TRUE(local->InsertMany({UserScore{1000000, "a", {}}, UserScore{1000000, "b", {}}, UserScore{999999, "c", {}}}));
    std::vector<int> ranks;
    for (int score : {2000000, 1000000, 999999, 999998}) manager->FetchCurrentRanking(score, [&](int r) { ranks.push_back(r); });
    Settle();
    // A rank is the number of greater scores plus 1. For 1000000 none is greater, so both holders
    // get 1; for 999999 two are greater, giving 3; for 999998 three are, giving 4.
    EXPECT_EQ(ranks, (std::vector<int>{1, 1, 3, 4}));
    // The optional tells a callback that never came from one that brought an empty list.
    std::optional<std::vector<UserScore>> page;
    manager->FetchRanking(-5, -1, [&](std::vector<UserScore> l) { page = std::move(l); });
    Settle();
    ASSERT_TRUE(page);
    EXPECT_TRUE(page->empty()) << "negative skip and limit are clamped";
}

TEST_F(LeaderBoardTest, EveryPageIsTheSliceOfTheWholeBoardEvenAcrossTies)
{
    std::vector<UserScore> many;
    // The formula yields 23 different scores from 0 to 2200, so 300 rows make ties of 13 or 14.
    // That is longer than a page of 7, and pages therefore begin and end inside a tie.
    for (int i = 0; i < 300; ++i) many.push_back(UserScore{(i * 37) % 23 * 100, "g" + std::to_string(i), {}});
    ASSERT_TRUE(local->InsertMany(many));
    // Added by itself after the batch, with a score that joins an existing tie.
    local->CreateNow(UserScore{1100, "late", {}});
    // This local hides the fixture's board and holds the whole ranking as the reference for the
    // pages.
    auto board = local->PageNow(0, 1000);
    ASSERT_TRUE(board);
    // 300 rows from the batch, the late one and the 50 seeded rivals.
    ASSERT_EQ(board->size(), 351u);
    for (size_t i = 1; i < board->size(); ++i) ASSERT_GE((*board)[i - 1].score.score, (*board)[i].score.score);
    // The last skips probe the end: 344 gives exactly the final 7 rows, 350 a single one, 351 and
    // 400 none.
    for (int skip : {0, 1, 9, 10, 49, 50, 51, 123, 200, 344, 350, 351, 400}) {
        auto page = local->PageNow(skip, 7);
        ASSERT_TRUE(page);
        std::vector<std::string> got, want;
        // Ids are compared because scores could not reveal two tied rows that changed places, or
        // one that appeared on two pages.
        for (auto& r : *page) got.push_back(r.objectId);
        for (int i = skip; i < std::min(skip + 7, 351); ++i) want.push_back((*board)[i].objectId);
        EXPECT_EQ(got, want) << "skip " << skip;
    }
    // Updates move a record and keep the counts right.
    const std::string id = (*board)[350].objectId;
    // The last record of the board is raised above all others, so it must come first and be the
    // only one counted above 999998.
    ASSERT_EQ(local->UpdateNow(id, UserScore{999999, "up", {}}), LeaderBoardStore::UpdateResult::Updated);
    EXPECT_EQ(local->PageNow(0, 1)->front().objectId, id);
    EXPECT_EQ(*local->CountGreaterNow(999998), 1);
    EXPECT_EQ(local->UpdateNow("missing", UserScore{1, "", {}}), LeaderBoardStore::UpdateResult::NotFound);
}

TEST(DisplayName, TrimmedOneToTwelvePrintableCharacters)
{
    // Spaces at the ends are trimmed, the wide U+3000 included, and control characters are
    // dropped. Zero-width or direction characters and malformed UTF-8 refuse the whole name.
    // Thirteen characters are refused, not cut to twelve, and a name with nothing left is refused
    // too.
    const std::pair<std::string, std::optional<std::string>> cases[] = {
        {"  星光少女  ", "星光少女"},   {"Aiko", "Aiko"},           {"\u3000月影\u3000", "月影"},
        {"", std::nullopt},             {"   ", std::nullopt},      {"一二三四五六七八九十一二", "一二三四五六七八九十一二"},
        {"一二三四五六七八九十一二三", std::nullopt},              {"a\nb", "ab"},
        {"a\x01", "a"},                {"\xff\xfe", std::nullopt}, {"zero\u200bwidth", std::nullopt},
        {"a b", "a b"},                 {"a\xED\xA0\x80", std::nullopt}, {"\xF4\x90\x80\x80", std::nullopt},
        {"mal\u202Eory", std::nullopt}, {"\u2066x\u2069", std::nullopt}, {"\x01", std::nullopt},
    };
    for (const auto& [text, name] : cases) EXPECT_EQ(LeaderBoardManager::CleanDisplayName(text), name) << text;
}

TEST_F(LeaderBoardTest, TheDisplayNameReachesTheRecord)
{
    // A line break alone cleans to nothing, so this name is turned down and not stored as an empty
    // one.
    EXPECT_FALSE(LeaderBoardManager::Instance()->SetDisplayName("\n"));
    EXPECT_TRUE(LeaderBoardManager::Instance()->SetDisplayName(" 琉璃 "));
    board->Open(123456789, {1001});
    Settle();
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(rows.front().name, "琉璃");
}

// Other players' names arrive from the board's server; the player's own saved name may predate the
// name rule or come from an import. Neither reaches a row unless it is readable, upright text.
TEST_F(LeaderBoardTest, NamesFromTheBoardAndTheSaveAreShownOnlyWhenReadable)
{
    auto* manager = LeaderBoardManager::Instance();
    manager->Initialize(eng.get());
    // The second string is what a row may show. An unreadable name becomes empty, while the name
    // with an escape byte loses only that byte and keeps the [0m behind it.
    const std::pair<std::string, std::string> names[] = {
        {"a\xED\xA0\x80" "b", ""},        {"\xF4\x90\x80\x80", ""},        {"evil\u202Eexe.txt", ""},
        {"\u200B\u200B", ""},                {" 月影\x1b[0m ", "月影[0m"},      {"星光少女团", "星光少女团"},
    };
    std::vector<UserScore> hostile;
    // Scores falling by one keep the rows in the order of names and above the seeded rivals, so
    // index i of the page belongs to case i.
    for (size_t i = 0; i < std::size(names); ++i) hostile.push_back(UserScore{5000000 - static_cast<int>(i), names[i].first, {}});
    ASSERT_TRUE(local->InsertMany(hostile));
    std::vector<UserScore> page;
    manager->FetchRanking(0, static_cast<int>(std::size(names)), [&](std::vector<UserScore> l) { page = std::move(l); });
    Settle();
    // A bad name blanks the name only; the row itself stays, or the ranks below would no longer
    // fit.
    ASSERT_EQ(page.size(), std::size(names));
    for (size_t i = 0; i < std::size(names); ++i) EXPECT_EQ(page[i].name, names[i].second) << names[i].first;

    // Written straight to the preferences, past SetDisplayName, so only the check on reading can
    // catch it.
    PlayerPrefsEx::SetString(LeaderBoardManager::DisplayNameKey, "mal\u202Eory");
    EXPECT_EQ(LeaderBoardManager::SavedDisplayName(), "");
    PlayerPrefsEx::SetString(LeaderBoardManager::DisplayNameKey, "琉璃");
    EXPECT_EQ(LeaderBoardManager::SavedDisplayName(), "琉璃");
}

TEST_F(LeaderBoardTest, TheLocalStoreIsSeededOnceWithInventedRivals)
{
    auto* manager = LeaderBoardManager::Instance();
    manager->Initialize(eng.get());
    // Asserted first because the next line dereferences the result. No score is below 0, so
    // counting those above -1 counts the whole board.
    ASSERT_TRUE(local->CountGreaterNow(-1));
    EXPECT_EQ(*local->CountGreaterNow(-1), EmbeddedLeaderBoardStore::SeedGroupCount);
    // Reopening the same file seeds nothing more.
    EmbeddedLeaderBoardStore again(dataDir / "ranking.sqlite3", {});
    EXPECT_EQ(*again.CountGreaterNow(-1), EmbeddedLeaderBoardStore::SeedGroupCount);
    auto page = again.PageNow(0, 100);
    std::set<std::string> names;
    for (auto& r : *page) names.insert(r.score.name);
    // The set drops repeats, so its size equals the seed count only if no two rivals share a name.
    EXPECT_EQ(names.size(), static_cast<size_t>(EmbeddedLeaderBoardStore::SeedGroupCount));
}

// The highest group power of the shipped cards (every card at the top level).
constexpr int kReachable = 1515800;

TEST_F(LeaderBoardTest, TheRivalsSpreadUpToTheStrongestReachableGroup)
{
    // A file of its own, because the fixture's ranking file belongs to a store opened without this
    // upper score.
    EmbeddedLeaderBoardStore spread(dataDir / "spread.sqlite3", {1001, 1002, 1003, 1004, 1005, 1006}, kReachable);
    auto page = spread.PageNow(0, 100);
    ASSERT_TRUE(page);
    ASSERT_EQ(page->size(), static_cast<size_t>(EmbeddedLeaderBoardStore::SeedGroupCount));
    const int strongest = page->front().score.score, weakest = page->back().score.score;
    EXPECT_GE(strongest, kReachable * 9 / 10) << "a mid-game group must not top the board for good";
    EXPECT_LE(strongest, kReachable) << "no rival is out of reach";
    EXPECT_LE(weakest, 1000) << "a beginner has rivals too";
    // Spread out: each tenth of the board's log range holds a few rivals, none is empty.
    std::vector<int> tenths(10, 0);
    for (const auto& r : *page) {
        // Position on a logarithmic scale, 0 for the weakest rival and 1 for the strongest. Were
        // these 1000 and 1000000, a score of 10000 would give 1/3 and fall into tenth 3.
        const double t = std::log(static_cast<double>(r.score.score) / weakest) / std::log(static_cast<double>(strongest) / weakest);
        // The strongest rival gives exactly 10, one past the last slot, so it is counted in tenth
        // 9.
        ++tenths[std::min(static_cast<int>(t * 10), 9)];
    }
    for (int k = 0; k < 10; ++k) EXPECT_GT(tenths[k], 0) << "tenth " << k;
    // Each rival's group is five different cards, as a player's is.
    for (const auto& r : *page) {
        // A repeated card would collapse in the set and leave fewer than five.
        const std::set<int> cards(r.score.idolIdList.begin(), r.score.idolIdList.end());
        EXPECT_EQ(cards.size(), 5u) << r.score.name;
    }
}

// Ways a store file is found broken: by a crash, a full disk, a copy gone wrong or a user's hand.
struct Damage {
    const char* name;
    // Receives the path of the store file and damages it in place.
    std::function<void(const std::filesystem::path&)> apply;
};

void Overwrite(const std::filesystem::path& file, const std::string& head, size_t size)
{
    // The fixed seed gives the same garbage on every run, so a failure can be repeated.
    std::mt19937 random(7);
    // The head counts towards size; random bytes only fill up the rest.
    std::string bytes = head;
    while (bytes.size() < size) bytes.push_back(static_cast<char>(random()));
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

TEST_F(LeaderBoardTest, ADamagedStoreIsMovedAsideRebuiltAndThePlayersRecordPostedAgain)
{
    // The header case passes a length of 16 to the string so that the zero byte closing the SQLite
    // header text is kept.
    const Damage cases[] = {
        {"cut in half", [](const std::filesystem::path& f) { std::filesystem::resize_file(f, std::filesystem::file_size(f) / 2); }},
        {"random bytes", [](const std::filesystem::path& f) { Overwrite(f, "", 16384); }},
        {"header and garbage", [](const std::filesystem::path& f) { Overwrite(f, std::string("SQLite format 3\0", 16), 16384); }},
        {"a folder in its place", [](const std::filesystem::path& f) {
             std::filesystem::remove(f);
             // The inner folder keeps the directory from being empty, so a plain remove of the
             // path would fail.
             std::filesystem::create_directories(f / "inside");
         }},
        {"zero length", [](const std::filesystem::path& f) { std::filesystem::resize_file(f, 0); }},
    };
    // Raised by one for each case. The preferences carry over from case to case, so an unchanged
    // score would count as already posted and never reach the new folder's store.
    int score = 1500000;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A folder for each case keeps the count of files moved aside separate.
        const auto folder = dataDir / c.name;
        const auto file = folder / "ranking.sqlite3";
        // Stands for one start of the game: the manager is reset, a new store opens the same file,
        // and the counters, dialogs and rows begin empty.
        auto openBoard = [&](bool withRows) {
            auto* manager = LeaderBoardManager::Instance();
            manager->Reset();
            auto embedded = std::make_unique<EmbeddedLeaderBoardStore>(file, std::vector<int>{1001}, kReachable);
            if (withRows) {
                // Enough pages that cutting the file loses some of the board.
                std::vector<UserScore> crowd(2000, UserScore{77, "路人", {1001}});
                EXPECT_TRUE(embedded->InsertMany(crowd));
            }
            auto counting = std::make_unique<CountingStore>(std::move(embedded));
            store = counting.get();
            manager->SetStore(std::move(counting));
            dialogs.clear();
            rows.clear();
            board->Open(score, {1001, 1002});
            Settle();
        };
        ++score;
        openBoard(true);
        ASSERT_FALSE(rows.empty());
        ASSERT_EQ(rows.front().score, score);
        // The manager is reset before the file is touched, so the damage is met by the next
        // opening and not by a store already running on it.
        LeaderBoardManager::Instance()->Reset();
        c.apply(file);

        // The next opening, with nothing changed in the game, finds the damage.
        log.clear();
        // Score and cards are the same as before, so without the recovery this opening would post
        // nothing and the player would be absent from the rebuilt board.
        openBoard(false);
        EXPECT_EQ(dialogs, (std::vector<std::string>{RankingBoard::RebuiltTitle})) << "the player is told once";
        EXPECT_TRUE(Logged("the local ranking was damaged")) << "the cause is logged";
        ASSERT_FALSE(rows.empty());
        EXPECT_EQ(rows.front().score, score) << "the player's record is on the new board";
        EXPECT_EQ(rows.size(), static_cast<size_t>(RankingBoard::PageSize)) << "the new board has its rivals";
        // Counts names that start with the prefix, as rfind limited to position 0 can match only
        // there.
        int aside = 0;
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            aside += entry.path().filename().string().rfind("ranking.sqlite3.damaged-", 0) == 0;
        EXPECT_EQ(aside, 1) << "the damaged file is kept aside, not deleted";
        // Matters most for the folder case, where a directory had taken the file's place.
        EXPECT_TRUE(std::filesystem::is_regular_file(file));

        // Healthy again: no word, nothing posted.
        openBoard(false);
        EXPECT_TRUE(dialogs.empty());
        // The counters belong to the wrapper made for this opening, so 0 means that the recovery
        // is not repeated.
        EXPECT_EQ(store->creates + store->updates, 0);
        EXPECT_EQ(rows.front().score, score);
    }
}

}  // namespace
}  // namespace Client::Framework
