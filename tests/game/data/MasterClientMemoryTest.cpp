// The master-data client and the maker's API client against the in-memory HTTP twin: what they send,
// and what they make of each kind of answer, without a server. MasterServerTest covers the real wire.
#include "engine/core/Settings.h"
#include "engine/net/MemoryHttp.h"
#include "MasterBoot.h"
#include "framework/core/PlayerPrefsEx.h"
#include "framework/data/Heap.h"
#include "framework/data/MasterManager.h"
#include "framework/server/ServerApi.h"
#include "game/model/master/ItemMaster.h"

using namespace Client::Framework;

// Routes the engine's HTTP through an in-memory transport and scripts the root master, which lists
// ItemMaster at version 3. A test adds the answer for the table itself and then runs Boot().
class MasterClientMemoryTest : public MasterBootGame {
protected:
    void SetUp() override {
        MasterBootGame::SetUp();
        auto transport = std::make_unique<engine::MemoryHttp>();
        // The raw pointer is taken before the move, because the engine owns the transport
        // afterwards. It is good only as long as the engine keeps that transport.
        http = transport.get();
        eng->SetHttp(std::move(transport));
        engine::Settings::Set("master.serverMode", "Server");
        engine::Settings::Set("master.serverUrl", "https://masters.example/master/");
        http->On("GET", "/master/get_rootmaster.php",
                 engine::MemoryHttp::Answer{200, R"([{"id":1,"masterName":"ItemMaster","version":3}])", ""});
    }
    engine::MemoryHttp* http = nullptr;
};

TEST_F(MasterClientMemoryTest, TablesAreAskedForByNameAndCachedWithTheirVersion) {
    const std::string items = R"([{"id":2,"type":"Coin","name":"金币"}])";
    // Any table name but ItemMaster gets a 404, so a wrong name in the request would leave the
    // table unfetched.
    http->On("GET", "/master/get_master.php", [&](const engine::MemoryHttp::Sent& sent) {
        return engine::MemoryHttp::Answer{sent.Param("master") == "ItemMaster" ? 200L : 404L, items, ""};
    });
    bool rootOk = false;
    ASSERT_TRUE(Boot(rootOk));
    EXPECT_TRUE(rootOk);
    // Exactly two requests: the root master first, then the one table it lists.
    ASSERT_EQ(http->sent().size(), 2u);
    EXPECT_EQ(http->sent()[0].Param("master"), "RootMaster");
    EXPECT_EQ(http->sent()[1].url, "https://masters.example/master/get_master.php?master=ItemMaster");
    // The version from the root master is saved under the table name followed by "Version", which
    // is what a later start compares against.
    EXPECT_EQ(PlayerPrefsEx::GetInt("ItemMasterVersion"), 3);
    ASSERT_NE(MasterManager::Get<Client::Game::ItemMaster>(), nullptr);
}

TEST_F(MasterClientMemoryTest, ANewerVersionReplacesACachedCopyThatWasCheckedFirst) {
    // The second start checks (and builds) the cached copy, then fetches the newer version: the table
    // in use must be built from what was fetched, not from the copy that was checked.
    std::string name = "金币";
    // Captures name by reference, so changing the variable later changes what the server answers
    // without a new handler.
    http->On("GET", "/master/get_master.php", [&](const engine::MemoryHttp::Sent&) {
        return engine::MemoryHttp::Answer{200, R"([{"id":2,"type":"Coin","name":")" + name + R"("}])", ""};
    });
    bool rootOk = false;
    // Started without forceUpdate, so that the saved version decides whether the table is fetched.
    // With forceUpdate the third start below could not show that the cache is used.
    ASSERT_TRUE(Boot(rootOk, false));
    ASSERT_NE(MasterManager::Get<Client::Game::ItemMaster>(), nullptr);
    EXPECT_EQ(MasterManager::Get<Client::Game::ItemMaster>()->Get(2)->name, "金币");

    // Only the built tables go; the cached copy and its saved version stay, as they would between
    // two runs of the game.
    Heap::Instance().AllClear();
    name = "银币";
    http->On("GET", "/master/get_rootmaster.php",
             engine::MemoryHttp::Answer{200, R"([{"id":1,"masterName":"ItemMaster","version":4}])", ""});
    ASSERT_TRUE(Boot(rootOk, false));
    ASSERT_NE(MasterManager::Get<Client::Game::ItemMaster>(), nullptr);
    EXPECT_EQ(MasterManager::Get<Client::Game::ItemMaster>()->Get(2)->name, "银币");
    EXPECT_EQ(PlayerPrefsEx::GetInt("ItemMasterVersion"), 4);

    // A third start with nothing newer uses the cached copy it checked.
    Heap::Instance().AllClear();
    // The root master still says version 4, which is already saved. If the table were fetched all
    // the same, this name would show up in it.
    name = "不该再取";
    ASSERT_TRUE(Boot(rootOk, false));
    EXPECT_EQ(MasterManager::Get<Client::Game::ItemMaster>()->Get(2)->name, "银币");
}

TEST_F(MasterClientMemoryTest, ATableThatCannotBeFetchedKeepsItsOldVersionAndTheStartGoesOn) {
    struct Case {
        const char* name;
        engine::MemoryHttp::Answer answer;
    };
    // Three ways to fail: an error status with a body, status 0 with a transport error, and a 200
    // that carries nothing.
    const Case cases[] = {
        {"server error", {500, "oops", ""}},
        {"no answer", {0, "", "Could not resolve host"}},
        {"empty body", {200, "", ""}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PlayerPrefsEx::DeleteKey("ItemMasterVersion");
        http->On("GET", "/master/get_master.php", c.answer);
        bool rootOk = false;
        // Boot still returns true: a table that fails does not keep the sync and the load from
        // reporting their end, and the root master itself was fine.
        ASSERT_TRUE(Boot(rootOk));
        EXPECT_TRUE(rootOk);
        EXPECT_EQ(PlayerPrefsEx::GetInt("ItemMasterVersion", 0), 0);
        EXPECT_TRUE(Logged("Master[ItemMaster] could not be stored"));
    }
}

TEST_F(MasterClientMemoryTest, TheMakersApiPostsItsFieldsAndReportsAnswersAndFailures) {
    engine::Settings::Set("server.baseURL", "https://api.example/");
    http->On("POST", "/" + std::string(ServerApi::OperationCoinCheckAPI),
             [](const engine::MemoryHttp::Sent& sent) {
                 // Echoes the decoded field, so the text of the answer shows that the value
                 // survived the encoding on its way.
                 return engine::MemoryHttp::Answer{200, "value=" + sent.Param("uuid"), ""};
             });
    // Stays empty until the callback has run. Post does not wait for the answer, so the loop steps
    // frames, at most 30, until it is there.
    std::optional<ServerApi::Response> answer;
    ServerApi::Post(ServerApi::OperationCoinCheckAPI, {{"uuid", "u-1 2"}}, [&](const ServerApi::Response& r) { answer = r; });
    for (int i = 0; i < 30 && !answer; ++i) Frames(1);
    ASSERT_TRUE(answer);
    ASSERT_FALSE(http->sent().empty());
    // The space is sent as %20 and not as a plus sign, while the hyphen stays as it is.
    EXPECT_EQ(http->sent().back().body, "uuid=u-1%202");
    EXPECT_EQ(http->sent().back().url, "https://api.example/common/operationgemcheck.php");
    EXPECT_TRUE(answer->finished);
    EXPECT_TRUE(answer->error.empty()) << answer->error;
    EXPECT_EQ(answer->text, "value=u-1 2");

    // Emptied again, or the loop below would stop at once on the first answer.
    answer.reset();
    // No handler is set for this path, so the in-memory transport answers 404, which reaches the
    // caller as an error text.
    ServerApi::Post("common/missing.php", {}, [&](const ServerApi::Response& r) { answer = r; });
    for (int i = 0; i < 30 && !answer; ++i) Frames(1);
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->error, "HTTP 404");
    engine::Settings::Set("server.baseURL", "");
}

TEST_F(MasterClientMemoryTest, ARoutineReadsADownloadTopToBottom) {
    http->On("GET", "/hello", engine::MemoryHttp::Answer{200, "你好", ""});
    auto host = engine::SceneObject::New("Host");
    // An empty component, there only because a routine is started on one.
    struct RoutineHost : engine::Component {};
    auto* part = host->AddComponent<RoutineHost>();
    std::vector<std::string> seen;
    // The lambda captures nothing and takes what it needs as parameters. The coroutine outlives
    // the temporary lambda, so captures would be gone when it resumes, while parameters are kept
    // in its frame. Both references must stay valid until the routine ends.
    part->StartRoutine([](engine::HttpTransport& net, std::vector<std::string>& out) -> engine::Routine {
        auto found = co_await net.Fetch("https://site.example/hello");
        out.push_back(std::to_string(found->status()) + " " + found->text());
        // Starts only after the first download has finished, which fixes the order of the two
        // entries.
        auto missing = co_await net.Fetch("https://site.example/nowhere");
        out.push_back(missing->error());
    }(*http, seen));
    Frames(6);
    EXPECT_EQ(seen, (std::vector<std::string>{"200 你好", "HTTP 404"}));
}
