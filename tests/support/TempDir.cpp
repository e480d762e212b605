/*
 * Creates uniquely named folders for test files and reads and writes files in them. Each TempDir
 * gets its folder from MakeUnique inside OutputDir, and its destructor removes the folder unless
 * the running test has failed.
 */
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <fstream>
#include <iterator>
#include <stdexcept>
#include <system_error>

namespace eontest {
namespace {

std::filesystem::path MakeUnique(const std::filesystem::path& parent, const std::string& prefix) {
  std::filesystem::create_directories(parent);
  std::string pattern = (parent / (prefix + "XXXXXX")).string();
  // mkdtemp replaces the X characters in place, so pattern holds the real folder name afterwards.
  if (!::mkdtemp(pattern.data())) throw std::runtime_error("cannot create a folder under " + parent.string());
  return pattern;
}

}  // namespace

std::filesystem::path OutputDir() {
  // An empty value is treated like an unset one.
  if (const char* out = std::getenv("EON_TEST_OUTPUT"); out && *out) {
    std::filesystem::create_directories(out);
    return out;
  }
  // Run by hand, outside CTest: one folder for the whole process.
  static const std::filesystem::path fallback =
      MakeUnique(std::filesystem::temp_directory_path(), "eon-test-");
  return fallback;
}

TempDir::TempDir() : path_(MakeUnique(OutputDir(), "tmp-")) {}

TempDir::~TempDir() {
  if (::testing::Test::HasFailure()) return;
  // With an error code remove_all does not throw on a file system error, which matters inside a
  // destructor.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

std::string TempDir::Read(const std::string& name) const {
  std::ifstream in(path_ / name, std::ios::binary);
  // A file that cannot be opened reads as an empty string.
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void TempDir::Write(const std::string& name, std::string_view bytes) const {
  const auto file = path_ / name;
  std::filesystem::create_directories(file.parent_path());
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // A failed open also leaves the stream in a failed state, so it is reported here too.
  if (!out) throw std::runtime_error("cannot write " + file.string());
}

}  // namespace eontest
