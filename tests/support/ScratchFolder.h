#pragma once
// A fresh, empty folder for one test case, removed with everything in it when the case ends. Declare it
// before whatever keeps files open inside it, so it goes last.
//
// It lives in GoogleTest's temp folder (TMPDIR or /tmp), named <prefix>_<suite>.<case>-<process id>:
// two runs at once (CTest's shards, two checkouts testing side by side) never share one. A failed case
// keeps its folder for a look at what it left, and says where on stderr; a passed one leaves nothing.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

namespace test_support {

class ScratchFolder {
public:
    explicit ScratchFolder(std::string_view prefix) {
        const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name(prefix);
        if (info != nullptr) name += std::string("_") + info->test_suite_name() + "." + info->name();
        name += "-" + std::to_string(::getpid());
        // Parameterised names carry '/'.
        std::replace(name.begin(), name.end(), '/', '-');
        path_ = std::filesystem::path(::testing::TempDir()) / name;
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ~ScratchFolder() {
        if (::testing::Test::HasFailure()) {
            std::fprintf(stderr, "scratch folder of the failed case kept: %s\n", path_.c_str());
            return;
        }
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    operator const std::filesystem::path&() const { return path_; }
    std::filesystem::path operator/(const std::filesystem::path& child) const { return path_ / child; }

private:
    std::filesystem::path path_;
};

}  // namespace test_support
