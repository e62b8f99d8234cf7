#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

// Scratch folders of the tests: one of their own for each test, removed when it ends.
namespace toa::prueba {

// A new folder in the system's temporary folder, removed with all it holds when the object goes.
// Its name is "toa-", then `label`, then a random part: a test run in two build folders at once
// never shares it.
class TemporaryFolder {
  public:
    explicit TemporaryFolder(std::string_view label);
    ~TemporaryFolder();
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }

  private:
    std::filesystem::path path_;
};

// A test with a scratch folder named after it, `root_`.
class ScratchFolder : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    // Files as bytes; writing creates the folders on the way.
    static void write(const std::filesystem::path& file, std::string_view content);
    static std::string read(const std::filesystem::path& file);

    std::filesystem::path root_;

  private:
    std::optional<TemporaryFolder> folder_;
};

}  // namespace toa::prueba
