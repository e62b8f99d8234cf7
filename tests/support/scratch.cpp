/*
 * TemporaryFolder creates a randomly named folder under the system's temporary folder, retrying on
 * a clash, and removes the whole tree on destruction. ScratchFolder makes one in SetUp for each
 * gtest test, named after suite and test, and drops it in TearDown.
 */
#include "tests/support/scratch.h"

#include <cstdio>
#include <random>
#include <stdexcept>
#include <system_error>

#include "tests/support/archivos.h"

namespace toa::prueba {

namespace fs = std::filesystem;

TemporaryFolder::TemporaryFolder(std::string_view label) {
    const fs::path base = fs::temp_directory_path();
    std::random_device seed;
    // Gives up after 100 taken names. create_directory returns false when the name exists and
    // throws on other errors.
    for (int attempt = 0; attempt < 100; ++attempt) {
        char random[9];
        // Eight hex digits from one 32-bit draw, zero-padded, so 0x1a2b gives "00001a2b"; nine
        // chars leave room for the terminator.
        std::snprintf(random, sizeof random, "%08x", static_cast<unsigned>(seed()));
        fs::path candidate = base / ("toa-" + std::string(label) + "-" + random);
        // Creating the folder is the test of whether the name is free.
        if (fs::create_directory(candidate)) {
            path_ = std::move(candidate);
            return;
        }
    }
    throw std::runtime_error("no se pudo crear una carpeta temporal en " + base.string());
}

TemporaryFolder::~TemporaryFolder() {
    // Removal errors are swallowed, so the destructor never throws.
    std::error_code ignored;
    fs::remove_all(path_, ignored);
}

void ScratchFolder::SetUp() {
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string label = std::string(test->test_suite_name()) + "-" + test->name();
    // Slashes would turn the label into nested paths.
    for (char& c : label) {
        if (c == '/') c = '_';  // parameterised tests
    }
    folder_.emplace(label);
    root_ = folder_->path();
}

void ScratchFolder::TearDown() {
    folder_.reset();
}

void ScratchFolder::write(const fs::path& file, std::string_view content) {
    escribirArchivo(file, content);
}

std::string ScratchFolder::read(const fs::path& file) {
    return leerArchivo(file);
}

}  // namespace toa::prueba
