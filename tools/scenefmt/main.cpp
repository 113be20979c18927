// lumirose_scenefmt: writes scene and template files in their one layout (see SceneFormat.h).
//   lumirose_scenefmt [--check] [--exclude NAME]... FILE|DIR...
// Folders are searched for *.json. --check changes nothing and lists the files whose layout differs,
// exiting 1 when there is one; without it those files are rewritten.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <vector>

#include "scenefmt/SceneFormat.h"

namespace fs = std::filesystem;

int main(int argc, char** argv) {
    bool check = false;
    std::vector<std::string> excluded;
    std::vector<fs::path> files;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--check") {
            check = true;
        } else if (a == "--exclude" && i + 1 < argc) {
            excluded.emplace_back(argv[++i]);
        } else if (fs::is_directory(a)) {
            for (auto& e : fs::recursive_directory_iterator(a))
                if (e.is_regular_file() && e.path().extension() == ".json") files.push_back(e.path());
        } else if (fs::is_regular_file(a)) {
            files.emplace_back(a);
        } else {
            std::cerr << "lumirose_scenefmt: no file or folder " << a << "\n";
            return 2;
        }
    }
    std::sort(files.begin(), files.end());
    int differing = 0, broken = 0;
    for (auto& f : files) {
        if (std::find(excluded.begin(), excluded.end(), f.filename().string()) != excluded.end()) continue;
        std::ifstream in(f, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        std::string text = ss.str(), formatted, error;
        if (!scenefmt::FormatText(text, formatted, error)) {
            std::cerr << f.string() << ": not JSON: " << error << "\n";
            ++broken;
            continue;
        }
        if (formatted == text) continue;
        ++differing;
        if (check) {
            std::cout << f.string() << ": not in the scene file layout (run lumirose_scenefmt on it)\n";
        } else {
            std::ofstream(f, std::ios::binary | std::ios::trunc) << formatted;
            std::cout << "formatted " << f.string() << "\n";
        }
    }
    if (broken) return 2;
    return check && differing ? 1 : 0;
}
