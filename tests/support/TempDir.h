#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <string>
#include <vector>

namespace testsupport {

// A fresh folder under /tmp, named after the test (or the tag given), removed again with the object, so
// tests never see each other's files.
class TempDir {
public:
    explicit TempDir(const std::string& tag = "") {
        static std::atomic<int> counter{0};
        std::string name = tag;
        if (name.empty()) {
            const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
            name = info ? std::string(info->test_suite_name()) + "." + info->name() : "test";
        }
        for (char& c : name)
            if (c == '/') c = '_';
        path_ = std::filesystem::temp_directory_path() /
                ("lumirose-" + name + "-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    [[nodiscard]] const std::filesystem::path& path() const { return path_; }
    [[nodiscard]] std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

    // Files in the folder whose name starts with `prefix`.
    [[nodiscard]] std::vector<std::filesystem::path> FilesStartingWith(const std::string& prefix) const {
        std::vector<std::filesystem::path> found;
        for (const auto& entry : std::filesystem::directory_iterator(path_))
            if (entry.path().filename().string().rfind(prefix, 0) == 0) found.push_back(entry.path());
        return found;
    }

private:
    std::filesystem::path path_;
};

}  // namespace testsupport
