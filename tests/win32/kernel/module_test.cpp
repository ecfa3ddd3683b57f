/*
 * Registers a small module made of two local functions and checks loading, entry lookup and
 * reference counts against it. The suite registers the table once, and the tests then share one
 * load count for that module. A test must therefore free as often as it loads, because the
 * reference counting test expects to start with the module unloaded. Failures are told apart by
 * the last error: unknown module, unknown entry or invalid handle.
 */
#include <win32/error.h>
#include <win32/module.h>

#include <gtest/gtest.h>

namespace {

int Seven() { return 7; }
int Eleven() { return 11; }

// A module of this test, registered as the platform's modules register.
class ModuleTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // The rows hold a name, an ordinal and a function. "Seven" has ordinal 0 and is found by name
    // only, the null name is reached only through ordinal 21, and "Both" answers to its name and
    // to 3.
    static const win32::ModuleEntry entries[] = {
        {"Seven", 0, win32::EntryPoint(&Seven)},
        {nullptr, 21, win32::EntryPoint(&Eleven)},
        {"Both", 3, win32::EntryPoint(&Seven)},
    };
    win32::RegisterModule("TestLib.dll", entries);
  }
};

TEST_F(ModuleTest, LoadsByNameWithoutRegardToCaseOrExtension) {
  for (const char* name : {"testlib.dll", "TESTLIB.DLL", "TestLib"}) {
    HMODULE module = LoadLibraryA(name);
    ASSERT_NE(module, nullptr) << name;
    EXPECT_EQ(module, LoadLibraryA("testlib.dll"));
    // Two calls, because the comparison above loaded the module a second time.
    FreeLibrary(module);
    FreeLibrary(module);
  }
}

TEST_F(ModuleTest, FindsEntriesByNameAndByOrdinal) {
  HMODULE module = LoadLibraryA("testlib.dll");
  ASSERT_NE(module, nullptr);
  auto seven = reinterpret_cast<int (*)()>(GetProcAddress(module, "Seven"));
  auto eleven = reinterpret_cast<int (*)()>(GetProcAddress(module, MAKEINTRESOURCEA(21)));
  ASSERT_NE(seven, nullptr);
  ASSERT_NE(eleven, nullptr);
  EXPECT_EQ(seven(), 7);
  EXPECT_EQ(eleven(), 11);
  EXPECT_EQ(GetProcAddress(module, "Both"), GetProcAddress(module, MAKEINTRESOURCEA(3)));
  FreeLibrary(module);
}

TEST_F(ModuleTest, MissingEntriesFailWithProcNotFound) {
  HMODULE module = LoadLibraryA("testlib.dll");
  // Entry names do respect case, unlike module names, so "seven" misses. "Eleven" is only the C++
  // function's name, not a registered one. Ordinal 0 misses although the row for "Seven" holds a
  // 0.
  for (LPCSTR name : std::initializer_list<LPCSTR>{"seven", "Eleven", MAKEINTRESOURCEA(22), MAKEINTRESOURCEA(0)}) {
    SetLastError(0);
    EXPECT_EQ(GetProcAddress(module, name), nullptr);
    EXPECT_EQ(GetLastError(), DWORD{ERROR_PROC_NOT_FOUND});
  }
  FreeLibrary(module);
}

TEST_F(ModuleTest, UnknownNamesAndPathsFailWithModNotFound) {
  // The two paths end in a registered name and must still fail: a directory part is not stripped
  // to find a match.
  for (const char* name : {"nosuch.dll", "C:\\Windows\\System32\\testlib.dll", "/usr/lib/testlib.dll", "", "."}) {
    SetLastError(0);
    EXPECT_EQ(LoadLibraryA(name), nullptr) << name;
    EXPECT_EQ(GetLastError(), DWORD{ERROR_MOD_NOT_FOUND}) << name;
  }
  EXPECT_EQ(LoadLibraryA(nullptr), nullptr);
}

TEST_F(ModuleTest, CountsReferences) {
  EXPECT_EQ(GetModuleHandleA("testlib.dll"), nullptr) << "not loaded yet";
  HMODULE first = LoadLibraryA("testlib.dll");
  HMODULE second = LoadLibraryA("testlib.dll");
  EXPECT_EQ(GetModuleHandleA("TestLib.dll"), first);
  ASSERT_TRUE(FreeLibrary(second));
  EXPECT_EQ(GetModuleHandleA("testlib.dll"), first) << "one reference is left";
  EXPECT_NE(GetProcAddress(first, "Seven"), nullptr);
  ASSERT_TRUE(FreeLibrary(first));
  EXPECT_EQ(GetModuleHandleA("testlib.dll"), nullptr);
  SetLastError(0);
  // The handle value is unchanged, but with the last reference gone the error is about the handle,
  // not about a missing entry.
  EXPECT_EQ(GetProcAddress(first, "Seven"), nullptr) << "an unloaded module has no entries";
  EXPECT_EQ(GetLastError(), DWORD{ERROR_INVALID_HANDLE});
  EXPECT_FALSE(FreeLibrary(first));
}

TEST_F(ModuleTest, ForeignHandlesAreNotTrusted) {
  int notAModule = 0;
  auto fake = reinterpret_cast<HMODULE>(&notAModule);
  EXPECT_EQ(GetProcAddress(fake, "Seven"), nullptr);
  EXPECT_FALSE(FreeLibrary(fake));
  EXPECT_EQ(GetLastError(), DWORD{ERROR_INVALID_HANDLE});
}

TEST_F(ModuleTest, TheProgramHasAModuleHandle) {
  HMODULE program = GetModuleHandleA(nullptr);
  EXPECT_NE(program, nullptr);
  EXPECT_EQ(GetModuleHandleA(nullptr), program);
  // The program's own handle is not a reference that a caller can give back.
  EXPECT_FALSE(FreeLibrary(program));
}

}  // namespace
