// The master-data server loader against a real HTTP server on 127.0.0.1 serving the two master scripts.
#include "engine/core/Settings.h"
#include "engine/net/HttpTestServer.h"
#include "MasterBoot.h"
#include "framework/core/PlayerPrefsEx.h"
#include "framework/data/Heap.h"
#include "framework/data/MasterManager.h"
#include "game/model/master/ItemMaster.h"

using namespace Client::Framework;

// Adds nothing to the base; it gives these tests their own suite name.
class MasterServerTest : public MasterBootGame {};

#if LUMIROSE_HAVE_TEST_SERVER
TEST_F(MasterServerTest, ServerTablesAreCachedAsReceived) {
    engine::test::HttpTestServer server;
    // Notes each request in the order of arrival, so the test can tell that the root master came
    // first and that nothing was asked twice.
    std::vector<std::string> asked;
    const std::string root = R"([{"id":1,"masterName":"ItemMaster","version":3}])";
    // The second row holds the words "Null" and "null" as ordinary strings. Neither may make the
    // loader drop the row, so the table has to end up with two.
    const std::string items = R"([{"id":2,"type":"Coin","name":"金币"},{"id":3,"type":"Null","name":"空","thumbnail":"null"}])";
    server.server().Get("/master/get_rootmaster.php", [&](const httplib::Request& req, httplib::Response& res) {
        asked.push_back("root:" + req.get_param_value("master"));
        res.set_content(root, "application/json");
    });
    server.server().Get("/master/get_master.php", [&](const httplib::Request& req, httplib::Response& res) {
        asked.push_back("table:" + req.get_param_value("master"));
        if (req.get_param_value("master") == "ItemMaster") res.set_content(items, "application/json");
        else res.status = 404;
    });
    ASSERT_TRUE(server.Start());
    engine::Settings::Set("master.serverMode", "Server");
    engine::Settings::Set("master.serverUrl", server.Url("/master/"));

    bool rootOk = false;
    ASSERT_TRUE(Boot(rootOk));
    EXPECT_TRUE(rootOk);
    EXPECT_EQ(asked, (std::vector<std::string>{"root:RootMaster", "table:ItemMaster"}));
    std::string cached;
    ASSERT_TRUE(IDaoLoader::ReadFile(dataDir / "Master" / "ItemMaster.json", cached));
    // Compared as text: the cache holds the body just as it came, not a version written out again
    // from the parsed rows.
    EXPECT_EQ(cached, items);
    EXPECT_EQ(PlayerPrefsEx::GetInt("ItemMasterVersion"), 3);
    auto* table = MasterManager::Get<Client::Game::ItemMaster>();
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->allList().size(), 2u);
}
#endif

TEST_F(MasterServerTest, AutoModeFallsBackToPackagedTablesWhenServerIsDown) {
    engine::Settings::Set("master.serverMode", "Auto");
    // Nothing listens on this port, so the connection fails without needing a server.
    engine::Settings::Set("master.serverUrl", "http://127.0.0.1:" + std::to_string(engine::test::ClosedPort()) + "/");
    bool rootOk = false;
    ASSERT_TRUE(Boot(rootOk));
    EXPECT_TRUE(rootOk);
    EXPECT_NE(MasterManager::Get<Client::Game::ItemMaster>(), nullptr);
    // The type of the loader shows that the packaged tables are really in use, and not merely that
    // some table was found.
    EXPECT_NE(dynamic_cast<ResoucesDaoLoader*>(MasterManager::Instance()->daoLoader()), nullptr);
}

TEST_F(MasterServerTest, ServerModeWithServerDownReportsFailure) {
    engine::Settings::Set("master.serverMode", "Server");
    engine::Settings::Set("master.serverUrl", "http://127.0.0.1:" + std::to_string(engine::test::ClosedPort()) + "/");
    bool rootOk = true;
    // True here only means that the start-up reported back. How it went is in rootOk, and on a
    // failed root master Boot goes on to neither sync nor load.
    ASSERT_TRUE(Boot(rootOk));
    EXPECT_FALSE(rootOk);
    // Unlike Auto mode, Server mode does not turn to the packaged tables.
    EXPECT_EQ(MasterManager::Get<Client::Game::ItemMaster>(), nullptr);
}

TEST_F(MasterServerTest, TableNamesThatAreNotPlainNamesAreRefused) {
    // A table name becomes part of a file name, as in Master/ItemMaster.json, so parent steps,
    // both kinds of slash, spaces and the empty name are all refused.
    for (const char* bad : {"../prefs", "a/b", "", "Item Master", "..\\x"}) EXPECT_FALSE(IDaoLoader::IsSafeMasterName(bad)) << bad;
    EXPECT_TRUE(IDaoLoader::IsSafeMasterName("ItemMaster"));
}
