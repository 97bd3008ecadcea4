// The committed city files are exactly what the generator writes from its tables.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

TEST(GeneratedContent, CommittedFilesMatchTheGenerator) {
    if (std::system("python3 --version > /dev/null 2>&1") != 0) GTEST_SKIP() << "python3 is not installed";
    const std::filesystem::path script =
        std::filesystem::path(CITY_CONTENT_DIR).parent_path() / "scripts" / "gen_content.py";
    ASSERT_TRUE(std::filesystem::exists(script)) << script;
    // --check writes nothing; it exits 1 and names the stale files when a table and its JSON disagree.
    const std::string command = "python3 '" + script.string() + "' --check";
    EXPECT_EQ(std::system(command.c_str()), 0) << "run python3 scripts/gen_content.py and commit the result";
}

}  // namespace
