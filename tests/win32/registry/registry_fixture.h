// A registry of its own for each test program, and a fresh key for each test.
#pragma once

#include <win32/registry.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace registry_test {

// The folder that holds HKEY_CURRENT_USER for this process: a new temporary
// folder, set in $DUOPANEL_REGISTRY before the first registry call.
const std::filesystem::path& RegistryRoot();

// A scratch folder outside the registry, for checks that nothing lands there.
std::filesystem::path ScratchFolder(const std::string& name);

std::string ReadFile(const std::filesystem::path& path);
void WriteFile(const std::filesystem::path& path, const std::string& text);

std::vector<BYTE> Bytes(std::initializer_list<int> values);
std::vector<BYTE> TextBytes(const std::string& text);  // with its NUL

// Each test works below HKCU\Tests\<test name>, created empty for it.
class RegistryTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // HKCU-relative path of the test's key, and its folder on disk.
  const std::string& KeyPath() const { return keyPath_; }
  std::filesystem::path KeyFolder() const;
  std::filesystem::path ValueFile() const { return KeyFolder() / ".values.reg"; }

  // Opens (creating) a subkey of the test's key, or the key itself for "".
  HKEY Open(const std::string& subKey = "", REGSAM access = KEY_ALL_ACCESS);

  void SetValue(HKEY key, const char* name, DWORD type, const std::vector<BYTE>& data);
  void SetDword(HKEY key, const char* name, DWORD value);
  // The value's type and data; fails the test when it cannot be read.
  std::pair<DWORD, std::vector<BYTE>> Query(HKEY key, const char* name);

  HKEY key_ = nullptr;  // the test's key, all access

 private:
  std::string keyPath_;
  std::vector<HKEY> opened_;
};

}  // namespace registry_test
