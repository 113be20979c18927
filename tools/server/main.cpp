// lumirose-server: the maker's API and the master-data server for a local game.
//   lumirose-server [--host 127.0.0.1] [--port 8080] [--db FILE] [--key-file FILE] [--log FILE] [--master DIR]
//                   [--bundle-id ID] [--min-version V --store-url URL] [--password-hours H] [--owe USERID=GEMS]
//   lumirose-server [--db FILE] --backup FILE
#include <charconv>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>

#include "server/ReferenceServer.h"

namespace {

// Points at the server that main keeps on its stack and owns nothing. It is a global because a
// signal handler receives only the signal number.
lumirose::server::ReferenceServer* g_server = nullptr;

void OnSignal(int) {
    if (g_server) g_server->Stop();
}

// Returns the exit status so that main can write "return Usage(...)". Status 2 means the command
// line was not usable, while 1 is kept for a backup, open or listen that failed.
int Usage(const std::string& why)
{
    std::fprintf(stderr, "lumirose-server: %s\n", why.c_str());
    std::fprintf(stderr,
                 "usage: lumirose-server [--host H] [--port P] [--db FILE] [--key-file FILE] [--log FILE] [--master DIR]\n"
                 "                       [--bundle-id ID] [--min-version V --store-url URL] [--password-hours H]\n"
                 "                       [--owe USERID=GEMS]\n"
                 "       lumirose-server [--db FILE] --backup FILE\n");
    return 2;
}

// A whole decimal number and nothing else ("5x", "" and "-" are not numbers).
std::optional<int> Number(const std::string& text)
{
    int value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops at the first character it cannot use, so "72h" yields 72 with end on the
    // "h" and is turned down here. Too large a number sets error. A minus sign is accepted, so a
    // caller that needs a range checks it itself.
    if (text.empty() || error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
    return value;
}

}  // namespace

int main(int argc, char** argv)
{
    lumirose::server::ServerOptions options;
    std::string owe, backup;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") return Usage("help");
        // Past --help every option takes a value, so this test comes before the name is looked at.
        if (i + 1 >= argc) return Usage("missing value after " + arg);
        const std::string v = argv[++i];
        std::optional<int> number;
        // The numeric options are parsed ahead of the chain below, which dereferences number
        // unchecked. A new numeric option must be named in both places.
        if (arg == "--port" || arg == "--password-hours") {
            if (!(number = Number(v))) return Usage("not a whole number after " + arg + ": " + v);
        }
        if (arg == "--host") options.host = v;
        else if (arg == "--port") options.port = *number;
        else if (arg == "--db") options.database = v;
        else if (arg == "--key-file") options.keyFile = v;
        else if (arg == "--log") options.logFile = v;
        else if (arg == "--master") options.masterDir = v;
        else if (arg == "--bundle-id") options.bundleId = v;
        else if (arg == "--min-version") options.minimumVersion = v;
        else if (arg == "--store-url") options.storeUrl = v;
        else if (arg == "--password-hours") options.passwordLifetimeHours = *number;
        else if (arg == "--owe") owe = v;
        else if (arg == "--backup") backup = v;
        else return Usage("unknown option " + arg);
    }
    // Acts only after the whole command line is read, so --db may follow --backup. No server is
    // constructed on this path.
    if (!backup.empty()) {
        std::string error;
        if (!lumirose::server::ReferenceServer::Backup(options.database, backup, error)) {
            std::fprintf(stderr, "lumirose-server: %s\n", error.c_str());
            return 1;
        }
        std::printf("lumirose-server: %s copied to %s (the key file is not part of it)\n", options.database.c_str(),
                    backup.c_str());
        return 0;
    }

    lumirose::server::ReferenceServer server(options);
    // Open comes before the owed gems, which go into the database, and before the addresses are
    // printed, since port 0 is settled only by binding.
    if (!server.Open()) {
        std::fprintf(stderr, "lumirose-server: %s\n", server.error().c_str());
        return 1;
    }
    if (!owe.empty()) {
        const auto eq = owe.find('=');
        // "abc=50" gives the id "abc" and 50 gems. Without "=" gems stays empty, and the test
        // below ends before SetOwedGems is called.
        const auto gems = eq == std::string::npos ? std::nullopt : Number(owe.substr(eq + 1));
        if (!gems || *gems < 0 || !server.SetOwedGems(owe.substr(0, eq), *gems)) return Usage("--owe wants USERID=GEMS");
    }
    // Set before the handlers are installed, so a signal that reaches them finds the server.
    g_server = &server;
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    std::printf("lumirose-server: API at %s, master data at %s\n", server.BaseUrl().c_str(), server.MasterUrl().c_str());
    std::printf("  game settings: --set server.baseURL=%s --set master.serverUrl=%s\n", server.BaseUrl().c_str(),
                server.MasterUrl().c_str());
    // Listen blocks, and output to a pipe or file is buffered, so without the flush the addresses
    // would stay unseen while the server runs.
    std::fflush(stdout);
    return server.Listen() ? 0 : 1;
}
