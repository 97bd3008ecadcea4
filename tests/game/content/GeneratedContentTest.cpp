// The committed content is exactly what the generators write from their tables: the city, and the
// debug tools' templates.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

TEST(GeneratedContent, CommittedFilesMatchTheGenerator) {
    if (std::system("python3 --version > /dev/null 2>&1") != 0) GTEST_SKIP() << "python3 is not installed";
    for (const char* generator : {"gen_content.py", "gen_debug_tools.py"}) {
        const std::filesystem::path script =
            std::filesystem::path(CITY_CONTENT_DIR).parent_path() / "scripts" / generator;
        ASSERT_TRUE(std::filesystem::exists(script)) << script;
        // --check writes nothing; it exits 1 and names the stale files when a table and its JSON disagree.
        const std::string command = "python3 '" + script.string() + "' --check";
        EXPECT_EQ(std::system(command.c_str()), 0)
            << "run python3 scripts/" << generator << " and commit the result";
    }
}

}  // namespace
