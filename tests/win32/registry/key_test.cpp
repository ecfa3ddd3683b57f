// Opening, creating and deleting keys; what a handle may do; key paths that
// would leave the registry.
#include "registry_fixture.h"

#include <unistd.h>

namespace registry_test {
namespace {

class Keys : public RegistryTest {};

TEST_F(Keys, NamesIgnoreCase) {
  HKEY created = nullptr;
  DWORD disposition = 0;
  ASSERT_EQ(RegCreateKeyExA(key_, "Software\\Lumadex", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &created,
                            &disposition),
            ERROR_SUCCESS);
  EXPECT_EQ(disposition, static_cast<DWORD>(REG_CREATED_NEW_KEY));
  SetDword(created, "Mode", 3);

  HKEY opened = nullptr;
  // Differs from the creating call in case and by a trailing backslash, and must still reach the
  // same key.
  ASSERT_EQ(RegOpenKeyExA(key_, "SOFTWARE\\lumadex\\", 0, KEY_READ, &opened), ERROR_SUCCESS);
  EXPECT_EQ(Query(opened, "Mode").second, Bytes({3, 0, 0, 0}));
  // Folders are named in lower case whatever case the caller used. That is how differently written
  // names meet on a file system that tells case apart.
  EXPECT_TRUE(std::filesystem::is_directory(KeyFolder() / "software" / "lumadex"));

  HKEY again = nullptr;
  ASSERT_EQ(RegCreateKeyExA(key_, "software\\LUMADEX", 0, nullptr, 0, KEY_READ, nullptr, &again,
                            &disposition),
            ERROR_SUCCESS);
  // The disposition still holds REG_CREATED_NEW_KEY from the first call, so this also proves that
  // the second call wrote it.
  EXPECT_EQ(disposition, static_cast<DWORD>(REG_OPENED_EXISTING_KEY));
  for (HKEY k : {created, opened, again}) EXPECT_EQ(RegCloseKey(k), ERROR_SUCCESS);
}

TEST_F(Keys, OpeningAMissingKeyCreatesNothing) {
  // Starts as something other than null, so the null seen afterwards shows that the failed call
  // cleared it.
  HKEY key = reinterpret_cast<HKEY>(1);
  EXPECT_EQ(RegOpenKeyExA(key_, "Nura\\Duoview Desk", 0, KEY_READ, &key), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(key, nullptr);
  EXPECT_FALSE(std::filesystem::exists(KeyFolder() / "nura"));
}

TEST_F(Keys, EscapedNamesStayInsideTheirFolder) {
  HKEY key = Open(".hidden%name");
  SetDword(key, "V", 1);
  // A leading dot becomes %2e and a percent sign %25. Escaping the percent sign as well keeps a
  // key whose name already contains "%2e" apart from one that starts with a dot.
  EXPECT_TRUE(std::filesystem::is_directory(KeyFolder() / "%2ehidden%25name"));
  HKEY same = nullptr;
  ASSERT_EQ(RegOpenKeyExA(key_, ".HIDDEN%NAME", 0, KEY_READ, &same), ERROR_SUCCESS);
  EXPECT_EQ(Query(same, "V").second, Bytes({1, 0, 0, 0}));
  RegCloseKey(same);
}

class RefusedPaths : public RegistryTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(RefusedPaths, AreInvalidAndTouchNothing) {
  const char* path = GetParam();
  // An empty folder beside the registry, at which the last path of the list is aimed; it has to be
  // empty at the end too.
  const auto outside = ScratchFolder("refused");
  // Counts every entry below the root, so a file or folder created or removed anywhere in the tree
  // changes the number.
  const auto before = std::distance(std::filesystem::recursive_directory_iterator(RegistryRoot()),
                                    std::filesystem::recursive_directory_iterator());
  HKEY key = nullptr;
  EXPECT_EQ(RegCreateKeyExA(key_, path, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
            ERROR_INVALID_PARAMETER);
  EXPECT_EQ(RegOpenKeyExA(key_, path, 0, KEY_READ, &key), ERROR_INVALID_PARAMETER);
  // The same path is tried directly below the predefined key too, where there are fewer folders
  // between it and the outside.
  EXPECT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, path, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
            ERROR_INVALID_PARAMETER);
  EXPECT_EQ(RegDeleteKeyA(key_, path), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(key, nullptr);
  const auto after = std::distance(std::filesystem::recursive_directory_iterator(RegistryRoot()),
                                   std::filesystem::recursive_directory_iterator());
  EXPECT_EQ(after, before);
  EXPECT_TRUE(std::filesystem::is_empty(outside));
}

// Covers parent and current folder parts, a separator in front, empty parts in the middle, forward
// slashes and a drive letter. A single separator at the end is not among them, since
// Keys.NamesIgnoreCase opens a key that way.
INSTANTIATE_TEST_SUITE_P(
    Keys, RefusedPaths,
    ::testing::Values("..\\..\\x", "..", "a\\..\\b", ".\\a", "\\Software", "/etc/x", "a/../../b", "a\\\\b",
                      "\\\\", "C:/x", "../registry-scratch/refused"));

TEST_F(Keys, SymbolicLinksInTheTreeAreNotFollowed) {
  const auto outside = ScratchFolder("linked");
  // Named in lower case because key names map to lower-case folders; otherwise "Link" would not
  // meet it and the test would prove nothing.
  std::filesystem::create_directory_symlink(outside, KeyFolder() / "link");
  HKEY key = nullptr;
  EXPECT_EQ(RegCreateKeyExA(key_, "Link\\Deeper", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
            ERROR_ACCESS_DENIED);
  EXPECT_EQ(RegOpenKeyExA(key_, "Link", 0, KEY_ALL_ACCESS, &key), ERROR_ACCESS_DENIED);
  EXPECT_TRUE(std::filesystem::is_empty(outside));
}

TEST_F(Keys, ValueFileThatIsALinkIsNotRead) {
  const auto outside = ScratchFolder("linked-file") / "secret";
  // The target is a valid value file, so a query that followed the link would succeed and expose
  // the mistake.
  WriteFile(outside, "\"Secret\"=dword:00000001\n");
  std::filesystem::create_symlink(outside, ValueFile());
  DWORD size = 0;
  // Only success is ruled out here; the exact error code is left open.
  EXPECT_NE(RegQueryValueExA(key_, "Secret", nullptr, nullptr, nullptr, &size), ERROR_SUCCESS);
  const DWORD one = 1;
  EXPECT_NE(RegSetValueExA(key_, "Other", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&one), 4), ERROR_SUCCESS);
  EXPECT_EQ(ReadFile(outside), "\"Secret\"=dword:00000001\n");
}

TEST_F(Keys, ReadOnlyHandleRefusesChanges) {
  SetDword(key_, "Active", 1);
  // An empty path gives a second handle to the test's own key, here with read access only. The
  // rights belong to the handle, so key_ can still write.
  HKEY reader = Open("", KEY_READ);
  const DWORD zero = 0;
  EXPECT_EQ(RegSetValueExA(reader, "Active", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&zero), 4),
            ERROR_ACCESS_DENIED);
  EXPECT_EQ(RegDeleteValueA(reader, "Active"), ERROR_ACCESS_DENIED);
  HKEY sub = nullptr;
  EXPECT_EQ(RegCreateKeyExA(reader, "Sub", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &sub, nullptr),
            ERROR_ACCESS_DENIED);
  // Reading still works through this handle and finds the old value, so neither refused change had
  // an effect.
  EXPECT_EQ(Query(reader, "Active").second, Bytes({1, 0, 0, 0}));
}

TEST_F(Keys, WriteOnlyHandleRefusesReads) {
  HKEY writer = Open("", KEY_WRITE);
  SetDword(writer, "Delay", 5);
  DWORD size = 0;
  EXPECT_EQ(RegQueryValueExA(writer, "Delay", nullptr, nullptr, nullptr, &size), ERROR_ACCESS_DENIED);
}

TEST_F(Keys, ClosedAndMadeUpHandlesAreInvalid) {
  HKEY key = nullptr;
  ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, KeyPath().c_str(), 0, KEY_READ, &key), ERROR_SUCCESS);
  ASSERT_EQ(RegCloseKey(key), ERROR_SUCCESS);
  DWORD size = 0;
  // The handle was valid a moment ago, so this checks that closing really ends it; closing it a
  // second time is an error as well.
  EXPECT_EQ(RegQueryValueExA(key, "x", nullptr, nullptr, nullptr, &size), ERROR_INVALID_HANDLE);
  EXPECT_EQ(RegCloseKey(key), ERROR_INVALID_HANDLE);
  EXPECT_EQ(RegOpenKeyExA(reinterpret_cast<HKEY>(0x1234), "x", 0, KEY_READ, &key), ERROR_INVALID_HANDLE);
  // Here the handle and path are acceptable, and what is refused is the missing place for the
  // result.
  EXPECT_EQ(RegOpenKeyExA(key_, "x", 0, KEY_READ, nullptr), ERROR_INVALID_PARAMETER);
}

TEST_F(Keys, DeletingAKeyRemovesItsValues) {
  HKEY sub = Open("Old");
  SetDword(sub, "V", 1);
  ASSERT_EQ(RegDeleteKeyA(key_, "OLD"), ERROR_SUCCESS);
  EXPECT_FALSE(std::filesystem::exists(KeyFolder() / "old"));
  DWORD size = 0;
  // The handle is still open but its key is gone, which is told apart from a closed handle
  // (ERROR_INVALID_HANDLE).
  EXPECT_EQ(RegQueryValueExA(sub, "V", nullptr, nullptr, nullptr, &size), ERROR_KEY_DELETED);
  const DWORD one = 1;
  // A write through the old handle must not bring the deleted key back; the second delete confirms
  // that it is still missing.
  EXPECT_EQ(RegSetValueExA(sub, "V", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&one), 4), ERROR_KEY_DELETED);
  EXPECT_EQ(RegDeleteKeyA(key_, "Old"), ERROR_FILE_NOT_FOUND);
}

TEST_F(Keys, AKeyWithSubkeysIsNotDeleted) {
  Open("Parent\\Child");
  EXPECT_EQ(RegDeleteKeyA(key_, "Parent"), ERROR_ACCESS_DENIED);
  // Deletion does not recurse, so the child has to go first; the parent can be deleted once it is
  // empty.
  ASSERT_EQ(RegDeleteKeyA(key_, "Parent\\Child"), ERROR_SUCCESS);
  EXPECT_EQ(RegDeleteKeyA(key_, "Parent"), ERROR_SUCCESS);
}

TEST_F(Keys, AKeyHoldingForeignFilesIsNotDeleted) {
  HKEY sub = Open("Kept");
  SetDword(sub, "V", 1);
  // The registry did not make this file: a key folder would have its leading dot escaped. Deleting
  // the key would destroy it, so the delete is refused and, as checked next, the key's own values
  // survive.
  WriteFile(KeyFolder() / "kept" / ".notes", "mine");
  EXPECT_EQ(RegDeleteKeyA(key_, "Kept"), ERROR_ACCESS_DENIED);
  EXPECT_EQ(Query(sub, "V").second, Bytes({1, 0, 0, 0}));
}

TEST_F(Keys, RootIsCreatedPrivate) {
  const auto perms = std::filesystem::status(RegistryRoot()).permissions();
  // No group or other permission bit may be set on the root. For the key's own folder below, only
  // the bits for others are checked.
  EXPECT_EQ(perms & (std::filesystem::perms::group_all | std::filesystem::perms::others_all),
            std::filesystem::perms::none);
  EXPECT_EQ(std::filesystem::status(ValueFile().parent_path()).permissions() &
                std::filesystem::perms::others_all,
            std::filesystem::perms::none);
}

}  // namespace
}  // namespace registry_test
