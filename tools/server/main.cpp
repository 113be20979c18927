// lumirose-server: the maker's API and the master-data server for a local game.
//   lumirose-server [--host 127.0.0.1] [--port 8080] [--db FILE] [--master DIR] [--bundle-id ID]
//                   [--min-version V --store-url URL] [--password-hours H] [--owe USERID=GEMS]
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>

#include "server/ReferenceServer.h"

namespace {

// Lets the signal handler, which takes no context of its own, reach the server that lives in main.
lumirose::server::ReferenceServer* g_server = nullptr;

// Stopping the server makes the blocking Listen in main return, so the program ends through main
// and the destructors run.
void OnSignal(int) {
    if (g_server) g_server->Stop();
}

// Returns the exit code 2, so main can print the reason and leave in one statement.
int Usage(const char* why)
{
    std::fprintf(stderr, "lumirose-server: %s\n", why);
    std::fprintf(stderr,
                 "usage: lumirose-server [--host H] [--port P] [--db FILE] [--master DIR] [--bundle-id ID]\n"
                 "                       [--min-version V --store-url URL] [--password-hours H] [--owe USERID=GEMS]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv)
{
    lumirose::server::ServerOptions options;
    std::string owe;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Advances i as well, so the loop does not take the value for the next option.
        auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
        const char* v = nullptr;
        if (arg == "--help" || arg == "-h") return Usage("help");
        // The value is fetched before the option is recognised, so an unknown option at the end of
        // the line is reported as missing its value.
        if (!(v = value())) return Usage(("missing value after " + arg).c_str());
        try {
            if (arg == "--host") options.host = v;
            else if (arg == "--port") options.port = std::stoi(v);
            else if (arg == "--db") options.database = v;
            else if (arg == "--master") options.masterDir = v;
            else if (arg == "--bundle-id") options.bundleId = v;
            else if (arg == "--min-version") options.minimumVersion = v;
            else if (arg == "--store-url") options.storeUrl = v;
            else if (arg == "--password-hours") options.passwordLifetimeHours = std::stoi(v);
            else if (arg == "--owe") owe = v;
            else return Usage(("unknown option " + arg).c_str());
        } catch (const std::exception&) {
            // std::stoi throws both for text that is no number and for one outside the range of
            // int.
            return Usage(("not a number after " + arg).c_str());
        }
    }
    if (!options.minimumVersion.empty() && options.storeUrl.empty()) return Usage("--min-version needs --store-url");

    lumirose::server::ReferenceServer server(options);
    if (!server.Open()) {
        std::fprintf(stderr, "lumirose-server: %s\n", server.error().c_str());
        return 1;
    }
    // Has to follow Open, which creates the table, and precedes Listen, which blocks. "p1=50"
    // splits at the equals sign into user p1 and 50 gems.
    if (!owe.empty()) {
        const auto eq = owe.find('=');
        // Stays -1 when the equals sign is missing or the number cannot be read, so one test below
        // catches both along with negative amounts.
        int gems = -1;
        try {
            gems = eq == std::string::npos ? -1 : std::stoi(owe.substr(eq + 1));
        } catch (const std::exception&) {
        }
        if (gems < 0 || !server.SetOwedGems(owe.substr(0, eq), gems)) return Usage("--owe wants USERID=GEMS");
    }
    g_server = &server;
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    std::printf("lumirose-server: API at %s, master data at %s\n", server.BaseUrl().c_str(), server.MasterUrl().c_str());
    std::printf("  game settings: --set server.baseURL=%s --set master.serverUrl=%s\n", server.BaseUrl().c_str(),
                server.MasterUrl().c_str());
    // Output to a pipe or file is buffered in full, and Listen blocks, so without this the
    // addresses would not show up while the server runs.
    std::fflush(stdout);
    return server.Listen() ? 0 : 1;
}
