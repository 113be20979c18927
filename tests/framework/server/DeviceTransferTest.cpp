#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <thread>

#include "engine/core/Settings.h"
#include "engine/net/HttpTestServer.h"
#include "engine/sdk/NativeAlert.h"
#include "engine/sdk/Sdk.h"
#include "engine/sdk/UrlOpener.h"
#include "framework/HeadlessGame.h"
#include "framework/core/GameConfig.h"
#include "framework/core/PlayerPrefsEx.h"
#include "framework/data/DaoLoader.h"
#include "framework/scene/Boot.h"
#include "framework/server/DeviceChangeManager.h"
#include "framework/server/ForceUpdateManager.h"
#include "framework/server/GemManager.h"
#include "framework/server/UserIdManager.h"
#include "server/ReferenceServer.h"

namespace Client::Framework {
namespace {

// The one bundle id these tests register with; the reference server accepts it and answers
// "other.app" with unknown_bundleid.
constexpr const char* kBundle = "com.brindlework.lumirose";

// Steps frames until done() (or a while has passed), with a short rest between frames so the server
// threads get the processor.
template <class Pred>
bool Pump(HeadlessGame& game, engine::Engine& eng, Pred done, int maxFrames = 1200)
{
    // The condition is tested before each step, so one that already holds costs no frame. At the
    // default limit the rests alone add up to 1200 x 8 ms = 9.6 seconds before giving up.
    for (int i = 0; i < maxFrames && !done(); ++i) {
        eng.Step();
        std::this_thread::sleep_for(std::chrono::milliseconds(8));
    }
    // Asks once more so that the effect of the last step counts. The condition is therefore called
    // many times and must not change anything.
    return done();
}

// A device: its own data folder with the managers the transfer uses, started as the boot does.
class TransferTest : public HeadlessGame {
protected:
    void SetUp() override
    {
        HeadlessGame::SetUp();
        lumirose::server::ServerOptions options;
        options.port = 0;
        options.database = dataDir.parent_path() / (dataDir.filename().string() + "-server.sqlite3");
        options.masterDir = std::filesystem::path(LUMIROSE_SOURCE_DIR) / "resources/Texts/Master";
        options.minimumVersion = minimumVersion;
        options.storeUrl = "https://store.example/lumirose/7";
        server = std::make_unique<lumirose::server::ReferenceServer>(options);
        ASSERT_TRUE(server->Start()) << server->error();
        engine::Settings::Set("server.baseURL", server->BaseUrl());
        serverDb = options.database;
    }
    void TearDown() override
    {
        server.reset();
        engine::Settings::Set("server.baseURL", "");
        std::error_code ec;
        for (auto& d : extraDirs) std::filesystem::remove_all(d, ec);
        std::filesystem::remove(serverDb, ec);
        HeadlessGame::TearDown();
    }
    // Switches to another device: a fresh data folder and a new engine.
    void NewDevice()
    {
        dataDir = dataDir.parent_path() / (dataDir.filename().string() + "-d" + std::to_string(extraDirs.size()));
        extraDirs.push_back(dataDir);
        std::filesystem::create_directories(dataDir);
        StartEngine();
    }
    void Boot(const std::string& userId, int paid, int free)
    {
        if (!userId.empty()) PlayerPrefsEx::SetString("UserId", userId);
        PlayerPrefsEx::SetInt("Gems", paid);
        PlayerPrefsEx::SetInt("FreeGems", free);
        UserIdManager::Instance()->Initialize(kBundle, {});
        GemManager::Instance()->Initialize(kBundle);
        DeviceChangeManager::Instance()->Initialize(kBundle);
    }
    std::string CreatePassword()
    {
        std::optional<std::string> password;
        DeviceChangeManager::Instance()->CreatePassword([&](const std::string& p) { password = p; });
        EXPECT_TRUE(Pump(*this, *eng, [&] { return password.has_value(); }));
        return password.value_or("");
    }
    std::pair<bool, std::string> Redeem(const std::string& password)
    {
        std::optional<std::pair<bool, std::string>> answer;
        DeviceChangeManager::Instance()->ChangeExecute(password, [&](bool ok, const std::string& m) { answer = {ok, m}; });
        EXPECT_TRUE(Pump(*this, *eng, [&] { return answer.has_value(); }));
        return answer.value_or(std::pair<bool, std::string>{false, "no answer"});
    }

    // Empty unless a derived fixture fills it; see SetUp for when it is read.
    std::string minimumVersion;
    std::unique_ptr<lumirose::server::ReferenceServer> server;
    std::filesystem::path serverDb;
    std::vector<std::filesystem::path> extraDirs;
};

TEST_F(TransferTest, TheNewDeviceTakesTheOldIdAndGemsAndThePasswordWorksOnce)
{
    Boot("241224-0300-0742", 30, 20);
    const std::string password = CreatePassword();
    ASSERT_FALSE(password.empty());
    EXPECT_FALSE(Logged(password)) << "the password is never logged";
    // The old device keeps what it had.
    EXPECT_EQ(GemManager::Instance()->Gems(), 50);
    EXPECT_EQ(PlayerPrefsEx::GetString("UserId"), "241224-0300-0742");

    NewDevice();
    Boot("", 4, 5);
    const std::string ownId = UserIdManager::Instance()->userId;
    auto [ok, message] = Redeem(password);
    EXPECT_TRUE(ok) << message;
    EXPECT_EQ(message, DeviceChangeManager::SuccessMessage);
    EXPECT_EQ(PlayerPrefsEx::GetString("UserId"), "241224-0300-0742");
    EXPECT_EQ(UserIdManager::Instance()->userId, ownId) << "the id in use changes at the next start";
    EXPECT_EQ(GemManager::Instance()->PaidGems(), 50);
    EXPECT_EQ(GemManager::Instance()->FreeGems(), 5);
    EXPECT_FALSE(Logged(password));

    // The next start of the new device uses the old id.
    StartEngine();
    UserIdManager::Instance()->Initialize(kBundle, {});
    EXPECT_EQ(UserIdManager::Instance()->userId, "241224-0300-0742");
    EXPECT_EQ(PlayerPrefsEx::GetInt("Gems"), 50);
    // The server knows the id now and asks for its device key, which came with the account.
    EXPECT_FALSE(UserIdManager::Instance()->deviceKey.empty());
    GemManager::Instance()->Initialize(kBundle);
    DeviceChangeManager::Instance()->Initialize(kBundle);
    EXPECT_FALSE(CreatePassword().empty()) << "the new device may move the account on";

    NewDevice();
    Boot("", 0, 0);
    auto [again, why] = Redeem(password);
    EXPECT_FALSE(again);
    EXPECT_EQ(why, DeviceChangeManager::WrongPasswordMessage);
    EXPECT_EQ(GemManager::Instance()->Gems(), 0);
}

TEST_F(TransferTest, AWrongPasswordChangesNothingAndOnlyTheNewestPasswordWorks)
{
    Boot("241224-0300-0799", 10, 0);
    const std::string first = CreatePassword();
    // Asking again for the same user makes the first password worthless, which the loop below
    // checks by trying it among the wrong ones.
    const std::string second = CreatePassword();
    ASSERT_FALSE(first.empty());
    ASSERT_NE(first, second);
    NewDevice();
    Boot("241224-0400-001", 1, 2);
    // An unknown password, the replaced one, none at all and one of 200 characters.
    for (const std::string& wrong : {std::string("nope"), first, std::string(""), std::string(200, 'x')}) {
        auto [ok, message] = Redeem(wrong);
        EXPECT_FALSE(ok);
        // Either answer will do: the wrong password message or any message that starts with the
        // error prefix; rfind with position 0 tests only the start.
        EXPECT_TRUE(message == DeviceChangeManager::WrongPasswordMessage || message.rfind(DeviceChangeManager::ErrorPrefix, 0) == 0)
            << message;
    }
    EXPECT_EQ(PlayerPrefsEx::GetString("UserId"), "241224-0400-001");
    EXPECT_EQ(GemManager::Instance()->PaidGems(), 1);
    // The four failures did not use up the valid password, and this device can still redeem it.
    EXPECT_TRUE(Redeem(second).first);
}

TEST_F(TransferTest, BeforeInitialiseNeitherHalfAnswers)
{
    int answers = 0;
    DeviceChangeManager::Instance()->CreatePassword([&](const std::string&) { ++answers; });
    DeviceChangeManager::Instance()->ChangeExecute("x", [&](bool, const std::string&) { ++answers; });
    ForceUpdateManager::Instance()->UpdateCheck([&] { ++answers; });
    // Gives a late answer 30 frames to show up. An uninitialised manager drops the request: it
    // does not even report a failure.
    Frames(30);
    EXPECT_EQ(answers, 0);
}

TEST_F(TransferTest, TheServerChecksItsInputs)
{
    engine::HttpClient http;
    auto post = [&](const std::string& path, const engine::HttpClient::Headers& fields) {
        auto r = http.PostForm(server->BaseUrl() + "common/" + path, fields);
        http.WaitAll(3000);
        return std::make_pair(r->status(), r->text());
    };
    struct Case {
        const char* path;
        engine::HttpClient::Headers fields;
        long status;
        std::string body;
    };
    const Case cases[] = {
        {"devicechangegenerate.php", {{"bundleid", "other.app"}, {"userid", "u1"}, {"device", "android"}}, 400, "error=unknown_bundleid"},
        {"devicechangegenerate.php", {{"bundleid", kBundle}, {"userid", "u1"}, {"device", "toaster"}}, 400, "error=unknown_device"},
        {"devicechangegenerate.php", {{"bundleid", kBundle}, {"userid", "u 1"}, {"device", "android"}}, 400, "error=bad_userid"},
        {"devicechangegenerate.php", {{"bundleid", kBundle}, {"userid", std::string(500, 'u')}, {"device", "android"}}, 400, "error=bad_field_userid"},
        {"gemset.php", {{"bundleid", kBundle}, {"userid", "u1"}, {"device", "android"}, {"value", "12.5"}}, 400, "error=bad_value"},
        {"gemset.php", {{"bundleid", kBundle}, {"userid", "u1"}, {"device", "android"}, {"value", "12"}}, 400, "error=no_transfer"},
        {"getgembalance.php", {{"bundleid", kBundle}, {"password", "x"}, {"device", "android"}, {"pw", ""}, {"userid", "u1"}}, 403, "error=no_transfer"},
        {"devicechangeexecute.php", {{"bundleid", kBundle}, {"password", "' OR 1=1 --"}, {"device", "android"}}, 200, "invalid_password"},
        // u1 is known since its gem count was stored: without its device key nothing more is told.
        {"operationgemcheck.php", {{"bundleid", kBundle}, {"userid", "u1"}}, 403, "error=device_key"},
        {"forceupdate.php", {{"bundleid", kBundle}, {"device", "android"}, {"current_version", "1.0.0"}}, 200, ""},
    };
    for (const auto& c : cases) {
        auto [status, body] = post(c.path, c.fields);
        EXPECT_EQ(status, c.status) << c.path << " " << body;
        EXPECT_EQ(body, c.body) << c.path;
    }
    ASSERT_TRUE(server->SetOwedGems("u3", 7));
    const std::string first = post("operationgemcheck.php", {{"bundleid", kBundle}, {"userid", "u3"}}).second;
    EXPECT_EQ(ServerApi::ReadValue(first), "7");
    const std::string key = ServerApi::ReadKey(first, "devicekey");
    post("operationgemdelete.php", {{"bundleid", kBundle}, {"userid", "u3"}, {"devicekey", key}});
    EXPECT_EQ(ServerApi::ReadValue(post("operationgemcheck.php", {{"bundleid", kBundle}, {"userid", "u3"}, {"devicekey", key}}).second), "0");

    auto get = [&](const std::string& query) {
        auto r = http.Get(server->MasterUrl() + query);
        http.WaitAll(3000);
        return std::make_pair(r->status(), r->text());
    };
    EXPECT_EQ(get("get_rootmaster.php?master=RootMaster").first, 200);
    EXPECT_NE(get("get_rootmaster.php?master=RootMaster").second.find("\"ItemMaster\""), std::string::npos);
    EXPECT_EQ(get("get_master.php?master=ItemMaster").first, 200);
    for (const char* bad : {"get_master.php?master=..%2Fsecrets", "get_master.php?master=Nope", "get_master.php",
                            "get_rootmaster.php?master=ItemMaster"}) {
        EXPECT_EQ(get(bad).first, 404) << bad;
    }
}

TEST_F(TransferTest, TheServerLoaderDownloadsThePackagedTablesFromTheReferenceServer)
{
    // The loader has its own address setting, apart from server.baseURL, and it is emptied again
    // at the end of the test.
    engine::Settings::Set("master.serverUrl", server->MasterUrl());
    ServerDaoLoader loader;
    loader.Initialize(eng.get());
    // Three states each: no answer yet, true or false. The condition below tests whether the
    // answers are there, not what they are, so the failed download of the unknown table also ends
    // the wait.
    std::optional<bool> root, table, unknown;
    loader.SaveRootMaster([&](bool ok) { root = ok; });
    loader.SaveMaster("ItemMaster", [&](bool ok) { table = ok; });
    loader.SaveMaster("NoSuchMaster", [&](bool ok) { unknown = ok; });
    ASSERT_TRUE(Pump(*this, *eng, [&] { return root && table && unknown; }));
    EXPECT_TRUE(*root);
    EXPECT_TRUE(*table);
    EXPECT_FALSE(*unknown);
    std::ifstream packaged(std::filesystem::path(LUMIROSE_SOURCE_DIR) / "resources/Texts/Master/ItemMaster.json");
    const std::string want{std::istreambuf_iterator<char>(packaged), {}};
    // The cached table must equal the packaged file character for character, so neither the server
    // nor the loader may reformat it.
    EXPECT_EQ(loader.ReadCached("ItemMaster"), want);
    EXPECT_NE(loader.ReadCached("RootMaster").find("\"version\""), std::string::npos);
    engine::Settings::Set("master.serverUrl", "");
}

class ForceUpdateTest : public TransferTest {
protected:
    void SetUp() override
    {
        // Before the base SetUp, which copies it into the server options. 99.0 is meant to lie
        // above the version of the running application.
        minimumVersion = "99.0";
        TransferTest::SetUp();
    }
};

TEST_F(ForceUpdateTest, AnOldVersionGetsTheStoreAlertAndTheStartUpStops)
{
    ASSERT_EQ(lumirose::server::ReferenceServer::CompareVersions("1.10", "1.9"), 1);
    auto& services = engine::sdk::ServicesOf(*eng);
    auto* alerts = (services.alerts = std::make_unique<engine::sdk::NativeAlert>(*eng)).get();
    auto* opener = (services.urls = std::make_unique<engine::sdk::UrlOpener>(*eng, false)).get();
    ForceUpdateManager::Instance()->Initialize(kBundle);
    bool goesOn = false;
    ForceUpdateManager::Instance()->UpdateCheck([&] { goesOn = true; });
    ASSERT_TRUE(Pump(*this, *eng, [&] { return alerts->shownId() != 0; }));
    EXPECT_TRUE(Logged("bundleid:" + std::string(kBundle) + " / device:android / version:" + GameConfig::ApplicationVersion()));
    alerts->Submit();
    Pump(*this, *eng, [&] { return !opener->opened().empty(); }, 60);
    EXPECT_EQ(opener->opened(), (std::vector<std::string>{"https://store.example/lumirose/7"}));
    Frames(60);
    EXPECT_FALSE(goesOn);
}

TEST_F(ForceUpdateTest, TheStartUpAsksAfterTheUserIdAndStopsAtTheStoreAlert)
{
    auto* alerts = (engine::sdk::ServicesOf(*eng).alerts = std::make_unique<engine::sdk::NativeAlert>(*eng)).get();
    // The start-up lives in a static instance, so it is reset before the run, to begin from
    // nothing, and again after it, to leave nothing for the next test.
    Boot::ResetForTests();
    bool ready = false;
    Boot::Instance()->Initialize(kBundle, nullptr, [&] { ready = true; });
    ASSERT_TRUE(Pump(*this, *eng, [&] { return alerts->shownId() != 0; }));
    EXPECT_FALSE(UserIdManager::Instance()->userId.empty()) << "the user id comes first";
    // Time enough for a start-up that does not stop to reach its ready callback.
    Frames(120);
    EXPECT_FALSE(ready) << "the start-up goes no further than the store alert";
    Boot::ResetForTests();
}

TEST_F(TransferTest, TheStartUpGoesOnAfterACurrentVersion)
{
    Boot::ResetForTests();
    bool ready = false;
    // The same start as in the test before, but with no minimum version on the server, so the
    // check answers [None] and the ready callback is reached.
    Boot::Instance()->Initialize(kBundle, nullptr, [&] { ready = true; });
    EXPECT_TRUE(Pump(*this, *eng, [&] { return ready; }));
    EXPECT_TRUE(Logged("ForceUpdate : [None]"));
    Boot::ResetForTests();
}

TEST_F(TransferTest, ACurrentVersionGoesOn)
{
    bool goesOn = false;
    ForceUpdateManager::CheckAtStartUp(kBundle, [&] { goesOn = true; });
    EXPECT_FALSE(goesOn) << "the start-up waits for the answer";
    EXPECT_TRUE(Pump(*this, *eng, [&] { return goesOn; }));
    EXPECT_TRUE(Logged("ForceUpdate : [None]"));
    EXPECT_TRUE(DeviceChangeManager::Instance()->initialized);

    // Without an API address there is nothing to ask.
    StartEngine();
    engine::Settings::Set("server.baseURL", "");
    goesOn = false;
    ForceUpdateManager::CheckAtStartUp(kBundle, [&] { goesOn = true; });
    EXPECT_TRUE(goesOn);
    EXPECT_FALSE(ForceUpdateManager::Instance()->initialized);
}

#if LUMIROSE_HAVE_TEST_SERVER
// Answers no real server gives: every one ends in the failure path, with nothing saved.
class GarbageAnswersTest : public HeadlessGame {
protected:
    // A device with the id "mine" and 3 gems whose API is the fake server.
    bool StartDevice(engine::test::HttpTestServer& fake)
    {
        if (!fake.Start()) return false;
        engine::Settings::Set("server.baseURL", fake.Url("/api/"));
        PlayerPrefsEx::SetString("UserId", "mine");
        PlayerPrefsEx::SetInt("Gems", 3);
        UserIdManager::Instance()->Initialize(kBundle, {});
        GemManager::Instance()->Initialize(kBundle);
        DeviceChangeManager::Instance()->Initialize(kBundle);
        return true;
    }
};

TEST_F(GarbageAnswersTest, EachBadAnswerFailsTheTransferOrLetsTheGameGoOn)
{
    struct Case {
        const char* name;
        int executeStatus;
        std::string executeBody;
        std::string balanceBody;
        std::string message;  // what the redemption reports
    };
    const Case cases[] = {
        {"500", 500, "server down", "", std::string(DeviceChangeManager::ErrorPrefix) + "server down"},
        {"empty body", 200, "", "", DeviceChangeManager::ServerFailureMessage},
        {"unknown words", 200, "<html>hello</html>", "", DeviceChangeManager::ServerFailureMessage},
        {"balance not a number", 200, "value=old-user", "value=lots", DeviceChangeManager::ServerFailureMessage},
        {"balance negative", 200, "value=old-user", "value=-5", DeviceChangeManager::ServerFailureMessage},
        {"huge balance", 200, "value=old-user", "value=" + std::string(100000, '9'), DeviceChangeManager::ServerFailureMessage},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        StartEngine();
        engine::test::HttpTestServer fake;
        fake.server().Post("/api/common/devicechangeexecute.php", [&](const httplib::Request&, httplib::Response& res) {
            res.status = c.executeStatus;
            res.set_content(c.executeBody, "text/plain");
        });
        fake.server().Post("/api/common/getgembalance.php", [&](const httplib::Request&, httplib::Response& res) {
            res.set_content(c.balanceBody, "text/plain");
        });
        fake.server().Post("/api/common/devciechangedelete.php", [&](const httplib::Request&, httplib::Response& res) {
            res.set_content("ok", "text/plain");
        });
        fake.server().Post("/api/common/forceupdate.php", [&](const httplib::Request&, httplib::Response& res) {
            res.status = c.executeStatus;
            res.set_content(c.executeBody, "text/plain");
        });
        ASSERT_TRUE(StartDevice(fake));
        std::optional<std::pair<bool, std::string>> answer;
        DeviceChangeManager::Instance()->ChangeExecute("pw", [&](bool ok, const std::string& m) { answer = {ok, m}; });
        ASSERT_TRUE(Pump(*this, *eng, [&] { return answer.has_value(); }));
        EXPECT_FALSE(answer->first);
        EXPECT_EQ(answer->second, c.message);
        EXPECT_EQ(PlayerPrefsEx::GetString("UserId"), "mine");
        EXPECT_EQ(PlayerPrefsEx::GetInt("Gems"), 3);

        bool goesOn = false;
        ForceUpdateManager::Instance()->Initialize(kBundle);
        ForceUpdateManager::Instance()->UpdateCheck([&] { goesOn = true; });
        EXPECT_TRUE(Pump(*this, *eng, [&] { return goesOn; }));
        engine::Settings::Set("server.baseURL", "");
    }
}

// The close of a redemption reached the server but its answer was lost: the retry with the same password
// only closes again, with the key the server gave for the redemption, and the gems arrive once.
TEST_F(GarbageAnswersTest, ARetryAfterALostCloseAnswerOnlyClosesAgain)
{
    engine::test::HttpTestServer fake;
    std::map<std::string, std::vector<std::string>> calls;  // endpoint -> the redemption key each call sent
    auto route = [&](const std::string& endpoint, std::function<void(httplib::Response&)> answer) {
        fake.server().Post("/api/common/" + endpoint + ".php", [&calls, endpoint, answer](const httplib::Request& req, httplib::Response& res) {
            calls[endpoint].push_back(req.get_param_value("redeemkey"));
            answer(res);
        });
    };
    route("devicechangeexecute", [](httplib::Response& res) { res.set_content("redeemkey:ab12\nvalue=old-user", "text/plain"); });
    route("getgembalance", [](httplib::Response& res) { res.set_content("value=40", "text/plain"); });
    route("devciechangedelete", [&](httplib::Response& res) {
        if (calls["devciechangedelete"].size() == 1) {
            res.status = 500;
            res.set_content("lost", "text/plain");
            return;
        }
        res.set_content("devicekey:cd34\nok", "text/plain");
    });
    ASSERT_TRUE(StartDevice(fake));
    auto redeem = [&] {
        std::optional<bool> ok;
        DeviceChangeManager::Instance()->ChangeExecute("pw", [&](bool good, const std::string&) { ok = good; });
        EXPECT_TRUE(Pump(*this, *eng, [&] { return ok.has_value(); }));
        return ok.value_or(false);
    };
    EXPECT_FALSE(redeem());
    EXPECT_EQ(PlayerPrefsEx::GetString("UserId"), "mine");
    EXPECT_EQ(PlayerPrefsEx::GetInt("Gems"), 3);
    EXPECT_TRUE(redeem());
    EXPECT_EQ(calls["devicechangeexecute"], (std::vector<std::string>{""}));
    EXPECT_EQ(calls["getgembalance"], (std::vector<std::string>{"ab12"}));
    EXPECT_EQ(calls["devciechangedelete"], (std::vector<std::string>{"ab12", "ab12"}));
    EXPECT_EQ(PlayerPrefsEx::GetString("UserId"), "old-user");
    EXPECT_EQ(PlayerPrefsEx::GetString("DeviceKey"), "cd34");
    EXPECT_EQ(PlayerPrefsEx::GetInt("Gems"), 40);
    engine::Settings::Set("server.baseURL", "");
}
#endif

}  // namespace
}  // namespace Client::Framework
