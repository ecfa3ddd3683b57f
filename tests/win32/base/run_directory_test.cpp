/*
 * Checks that PrivateRunDirectory yields a directory that only its user can enter, and that it
 * returns no path for a subdirectory that is badly named, too open or a link. SanitizedFileName is
 * checked on its own, as the way to turn a free name into a single file name.
 */
#include <win32/run_directory.h>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

TEST(RunDirectory, IsPrivateToTheUser) {
  const auto base = win32::PrivateRunDirectory();
  ASSERT_TRUE(base.has_value());
  struct stat info {};
  // lstat does not follow links, so a link to a directory would fail the next check.
  ASSERT_EQ(lstat(base->c_str(), &info), 0);
  EXPECT_TRUE(S_ISDIR(info.st_mode));
  EXPECT_EQ(info.st_uid, geteuid());
  EXPECT_EQ(info.st_mode & 0777, 0700u);
}

TEST(RunDirectory, SubDirectoryIsOnePlainName) {
  const auto sub = win32::PrivateRunDirectory("run-directory-test");
  ASSERT_TRUE(sub.has_value());
  EXPECT_EQ(*sub, *win32::PrivateRunDirectory() + "/run-directory-test");
  // Each of these would name the directory itself or a place outside it, or add another level.
  for (const char* bad : {"..", ".", "a/b", "../escape"}) EXPECT_FALSE(win32::PrivateRunDirectory(bad)) << bad;
  rmdir(sub->c_str());
}

TEST(RunDirectory, RefusesASubDirectoryOthersCanEnter) {
  const std::string path = *win32::PrivateRunDirectory() + "/run-directory-open";
  mkdir(path.c_str(), 0755);
  // The umask can take bits away from the mode given to mkdir, so chmod sets the open mode for
  // certain.
  chmod(path.c_str(), 0755);
  EXPECT_FALSE(win32::PrivateRunDirectory("run-directory-open"));
  rmdir(path.c_str());
}

TEST(RunDirectory, RefusesALinkInPlaceOfTheSubDirectory) {
  const std::string path = *win32::PrivateRunDirectory() + "/run-directory-link";
  // A link left by an interrupted run would make symlink fail.
  unlink(path.c_str());
  ASSERT_EQ(symlink("/tmp", path.c_str()), 0);
  EXPECT_FALSE(win32::PrivateRunDirectory("run-directory-link"));
  unlink(path.c_str());
}

struct NameCase {
  const char* name;
  const char* file;
};
class SanitizedNameTest : public ::testing::TestWithParam<NameCase> {};

TEST_P(SanitizedNameTest, StaysInsideItsDirectory) {
  EXPECT_EQ(win32::SanitizedFileName(GetParam().name), GetParam().file);
}

// A leading dot becomes %2E and each slash %2F, while later dots stay: "../../etc/passwd" starts
// with %2E.%2F..%2F. The percent sign is escaped as well, so that a name containing one cannot be
// taken for an escape.
INSTANTIATE_TEST_SUITE_P(Names, SanitizedNameTest,
                         ::testing::Values(NameCase{"LEFTFLIPEVENT", "LEFTFLIPEVENT"},
                                           NameCase{"my-event_2.a", "my-event_2.a"},
                                           NameCase{"../../etc/passwd", "%2E.%2F..%2Fetc%2Fpasswd"},
                                           NameCase{"Global\\Name", "Global%5CName"},
                                           NameCase{".hidden", "%2Ehidden"},
                                           NameCase{"100%", "100%25"}, NameCase{"", ""}));

}  // namespace
