/*
 * Gives each test program a private registry on disk and each test a key of its own inside it. The
 * first call to RegistryRoot creates a temporary folder and points DUOPANEL_REGISTRY at it, so
 * that call has to come before any registry call. SetUp makes the call, derives a key path from
 * the running test's name and creates the key; TearDown closes the handles and deletes the key's
 * folder. The temporary folders themselves go when the program exits.
 */
#include "registry_fixture.h"

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <list>
#include <sstream>

namespace registry_test {
namespace {

// Removes the folder when the test program ends (forked children leave
// through _exit and remove nothing).
struct RemovedAtExit {
  explicit RemovedAtExit(std::filesystem::path f) : folder(std::move(f)) {}
  // A copy would delete the folder as soon as it was destroyed, while the tests still used it.
  RemovedAtExit(const RemovedAtExit&) = delete;
  RemovedAtExit& operator=(const RemovedAtExit&) = delete;
  std::filesystem::path folder;
  ~RemovedAtExit() {
    std::error_code ignored;
    // Uses the error_code overload because an exception leaving a destructor would end the
    // program.
    std::filesystem::remove_all(folder, ignored);
  }
};

std::filesystem::path MakeTemporaryFolder(const char* purpose) {
  const char* base = std::getenv("DUOPANEL_TEST_TMP");
  std::filesystem::path parent = base && *base ? base : std::filesystem::temp_directory_path();
  std::filesystem::create_directories(parent);
  std::string pattern = (parent / (std::string(purpose) + "-XXXXXX")).string();
  // mkdtemp replaces the X characters in place, so afterwards pattern holds the name of the folder
  // that was created.
  if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  // A list builds its elements in place and never moves them, which a type without copy or move
  // needs. Being static, it is destroyed at normal exit, and that is when the folders are removed.
  static std::list<RemovedAtExit> folders;
  folders.emplace_back(pattern);
  return pattern;
}

}  // namespace

const std::filesystem::path& RegistryRoot() {
  static const std::filesystem::path root = [] {
    auto folder = MakeTemporaryFolder("registry") / "hkcu";
    // Runs inside the initialiser of a static, so the variable is set once per process, before
    // anyone receives the path.
    setenv("DUOPANEL_REGISTRY", folder.c_str(), 1);
    return folder;
  }();
  return root;
}

std::filesystem::path ScratchFolder(const std::string& name) {
  static const std::filesystem::path scratch = MakeTemporaryFolder("registry-scratch");
  auto folder = scratch / name;
  std::filesystem::create_directories(folder);
  return folder;
}

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  // A missing file yields an empty string, just as an empty file does.
  text << in.rdbuf();
  return text.str();
}

void WriteFile(const std::filesystem::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
}

std::vector<BYTE> Bytes(std::initializer_list<int> values) {
  std::vector<BYTE> bytes;
  for (int v : values) bytes.push_back(static_cast<BYTE>(v));
  return bytes;
}

std::vector<BYTE> TextBytes(const std::string& text) {
  std::vector<BYTE> bytes(text.begin(), text.end());
  bytes.push_back(0);
  return bytes;
}

void RegistryTest::SetUp() {
  RegistryRoot();
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  // A parameterised test such as EveryType/ValueRoundTrip.IsStoredInRegeditStyle/Dword becomes
  // Tests\EveryType_ValueRoundTrip.IsStoredInRegeditStyle_Dword. A slash left in would turn into
  // extra folder levels in KeyFolder.
  keyPath_ = std::string("Tests\\") + info->test_suite_name() + "." + info->name();
  for (char& c : keyPath_)
    if (c == '/') c = '_';  // parameterised test names
  std::filesystem::remove_all(KeyFolder());
  ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, keyPath_.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                            &key_, nullptr),
            ERROR_SUCCESS);
}

void RegistryTest::TearDown() {
  // Handles are closed before the folder beneath them is deleted.
  for (HKEY key : opened_) RegCloseKey(key);
  if (key_) RegCloseKey(key_);
  std::filesystem::remove_all(KeyFolder());
}

std::filesystem::path RegistryTest::KeyFolder() const {
  // Folders are the lower-cased key names.
  std::filesystem::path folder = RegistryRoot() / "tests";
  std::string name = keyPath_.substr(keyPath_.find('\\') + 1);
  for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return folder / name;
}

HKEY RegistryTest::Open(const std::string& subKey, REGSAM access) {
  HKEY key = nullptr;
  EXPECT_EQ(RegCreateKeyExA(key_, subKey.c_str(), 0, nullptr, 0, access, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  // Remembered so that TearDown closes it; tests must not close handles they get from here.
  opened_.push_back(key);
  return key;
}

void RegistryTest::SetValue(HKEY key, const char* name, DWORD type, const std::vector<BYTE>& data) {
  ASSERT_EQ(RegSetValueExA(key, name, 0, type, data.data(), static_cast<DWORD>(data.size())), ERROR_SUCCESS);
}

void RegistryTest::SetDword(HKEY key, const char* name, DWORD value) {
  ASSERT_EQ(RegSetValueExA(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value),
            ERROR_SUCCESS);
}

std::pair<DWORD, std::vector<BYTE>> RegistryTest::Query(HKEY key, const char* name) {
  DWORD type = 0;
  DWORD size = 0;
  // The first call passes no buffer and only learns the size; the second fetches the data into a
  // vector of that size.
  EXPECT_EQ(RegQueryValueExA(key, name, nullptr, &type, nullptr, &size), ERROR_SUCCESS);
  std::vector<BYTE> data(size);
  EXPECT_EQ(RegQueryValueExA(key, name, nullptr, &type, data.data(), &size), ERROR_SUCCESS);
  data.resize(size);
  return {type, data};
}

}  // namespace registry_test
