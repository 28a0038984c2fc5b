// A fresh, empty folder under the test temporary directory, removed with everything in it when
// the object goes. Named after the running test so leftovers are easy to trace.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <system_error>

namespace velmora::engine::testing {

class TempFolder {
public:
    TempFolder() {
        static int serial = 0;
        const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = "velmora-storage-" + std::to_string(::getpid()) + "-" +
                           std::to_string(++serial);
        if (test != nullptr) name += std::string("-") + test->name();
        for (char& c : name)
            if (c == '/') c = '_';  // parameterised test names contain slashes
        path_ = std::filesystem::path(::testing::TempDir()) / name;
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ~TempFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& Path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

}  // namespace velmora::engine::testing
