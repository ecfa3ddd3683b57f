/*
 * Checks the string list: objects that move with their strings, sorting and duplicates, line and
 * comma text, change notices and files. Expected values are mostly exact texts or counts, so that
 * a dropped, doubled or misplaced item shows. Search and sorting ignore letter case. The file
 * tests use a scratch folder and also check that a failed load leaves the earlier strings in the
 * list.
 */
#include "vcl/string_list.h"

#include <child_within.h>

#include <sys/stat.h>

#include <chrono>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "vcl/exceptions.h"
#include "scratch_dir.h"

namespace {

// Turns a number into a pointer that stands for no object. It may be stored and compared but must
// not be dereferenced; Tag(0) is null.
TObject* Tag(std::intptr_t n) { return reinterpret_cast<TObject*>(n); }

TEST(StringList, ObjectsTravelWithTheirStrings) {
  TStringList modes;
  modes.AddObject("Default", Tag(0));
  modes.AddObject("Interlaced", Tag(1));
  modes.AddObject("Blue/Red", Tag(4));
  // The list becomes Default, Page Flipping, Interlaced, Blue/Red. Deleting the first leaves the
  // objects 3, 1 and 4 at indexes 0 to 2, so a string parted from its object would show.
  modes.Insert(1, "Page Flipping");
  modes.SetObjects(1, Tag(3));
  modes.Delete(0);
  ASSERT_EQ(modes.Count(), 3);
  EXPECT_EQ(modes.Strings(0), "Page Flipping");
  EXPECT_EQ(modes.Objects(0), Tag(3));
  EXPECT_EQ(modes.Objects(2), Tag(4));
  EXPECT_EQ(modes.IndexOf("blue/red"), 2);
  EXPECT_EQ(modes.IndexOfObject(Tag(1)), 1);
  EXPECT_EQ(modes.IndexOf("Over/Under"), -1);
}

TEST(StringList, IndexOutOfRangeRaises) {
  TStringList list;
  list.Add("a");
  EXPECT_THROW(list.Strings(1), EStringListError);
  EXPECT_THROW(list.Delete(-1), EStringListError);
  // With one string in the list, index 1 would be the place right after it, a valid insert, so 2
  // is the first index to refuse.
  EXPECT_THROW(list.Insert(2, "x"), EStringListError);
  try {
    list.Objects(5);
  } catch (const EStringListError& e) {
    EXPECT_EQ(e.Message(), "List index out of bounds (5)");
  }
}

struct SortedCase {
  TDuplicates duplicates;
  int expectedCount;
  bool throws;
};

class SortedDuplicates : public ::testing::TestWithParam<SortedCase> {};

TEST_P(SortedDuplicates, AddFollowsTheDuplicatesRule) {
  TStringList list;
  // Sorting is switched on before the first Add, so each string goes to its place at once: Apple,
  // fig, pear.
  list.SetSorted(true);
  list.SetDuplicates(GetParam().duplicates);
  list.Add("pear");
  list.Add("Apple");
  list.Add("fig");
  // "APPLE" equals "Apple" when case is ignored. The rule decides whether it is dropped (3 strings
  // stay), kept (4) or refused with an exception (3).
  if (GetParam().throws)
    EXPECT_THROW(list.Add("APPLE"), EStringListError);
  else
    list.Add("APPLE");
  EXPECT_EQ(list.Count(), GetParam().expectedCount);
  // The length is compared, not the text, because with duplicates accepted either spelling may
  // come first.
  EXPECT_EQ(list.Strings(0).size(), 5u);  // an apple sorts first
  EXPECT_EQ(list.Strings(list.Count() - 1), "pear");
  // In a sorted list the order decides the position, so a chosen index is refused even when it is
  // in range.
  EXPECT_THROW(list.Insert(0, "x"), EStringListError);
}

INSTANTIATE_TEST_SUITE_P(AllRules, SortedDuplicates,
                         ::testing::Values(SortedCase{dupIgnore, 3, false},
                                           SortedCase{dupAccept, 4, false},
                                           SortedCase{dupError, 3, true}));

TEST(StringList, TextSplitsAtEveryLineEnd) {
  TStringList list;
  // The \r\n pair counts as one line end, giving four lines and not five with an empty one.
  // Writing uses \r\n throughout and also ends the last line.
  list.SetText("one\r\ntwo\nthree\rfour");
  ASSERT_EQ(list.Count(), 4);
  EXPECT_EQ(list.Strings(3), "four");
  EXPECT_EQ(list.Text(), "one\r\ntwo\r\nthree\r\nfour\r\n");
}

// `written` differs from `text` where the input was not in the form the list itself writes.
struct CommaCase {
  const char* text;
  std::vector<std::string> items;
  const char* written;
};

class CommaText : public ::testing::TestWithParam<CommaCase> {};

TEST_P(CommaText, ReadsAndWritesQuotedItems) {
  TStringList list;
  list.SetCommaText(GetParam().text);
  ASSERT_EQ(list.Count(), static_cast<int>(GetParam().items.size()));
  for (int i = 0; i < list.Count(); ++i) EXPECT_EQ(list.Strings(i), GetParam().items[i]);
  EXPECT_EQ(list.CommaText(), GetParam().written);
}

// Outside quotes a space separates like a comma, so an item with a space is written in quotes. A
// quote inside an item is doubled. The empty item after "a," is written as "" so that it is not
// lost, and an empty text gives no items, not one empty item.
INSTANTIATE_TEST_SUITE_P(
    Cases, CommaText,
    ::testing::Values(CommaCase{"a,b,c", {"a", "b", "c"}, "a,b,c"},
                      CommaCase{"\"x y\",z", {"x y", "z"}, "\"x y\",z"},
                      CommaCase{"one two", {"one", "two"}, "one,two"},
                      CommaCase{"\"say \"\"hi\"\"\"", {"say \"hi\""}, "\"say \"\"hi\"\"\""},
                      CommaCase{"a,", {"a", ""}, "a,\"\""},
                      CommaCase{"", {}, ""}));

TEST(StringList, OnChangeFiresOncePerUpdateBracket) {
  TStringList list;
  int changes = 0;
  list.OnChange = [&](TObject* sender) {
    EXPECT_EQ(sender, &list);
    ++changes;
  };
  list.Add("a");
  EXPECT_EQ(changes, 1);
  // The two adds inside the bracket are reported once, at EndUpdate, taking the count from 1 to 2.
  // Setting three items through the comma text likewise counts as one change.
  list.BeginUpdate();
  list.Add("b");
  list.Add("c");
  list.EndUpdate();
  EXPECT_EQ(changes, 2);
  list.SetCommaText("x,y,z");
  EXPECT_EQ(changes, 3);
}

TEST(StringList, AssignCopiesStringsAndObjects) {
  TStringList source;
  source.AddObject("Left", Tag(7));
  TStringList copy;
  // This string has to be gone afterwards: Assign replaces the contents and does not append. The
  // object pointer is taken over as it is.
  copy.Add("old");
  copy.Assign(&source);
  ASSERT_EQ(copy.Count(), 1);
  EXPECT_EQ(copy.Objects(0), Tag(7));
}

class StringListFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = duopanel::test::ScratchDir();
  }
  std::filesystem::path dir;
};

TEST_F(StringListFiles, SaveAndLoadRoundTrip) {
  TStringList list;
  list.Add("deftxtr256.bmp");
  list.Add("models/ship.x");
  const auto file = (dir / "list.txt").string();
  list.SaveToFile(file);
  TStringList read;
  read.LoadFromFile(file);
  EXPECT_EQ(read.Text(), list.Text());
}

TEST_F(StringListFiles, LoadReadsPlainLinesOfAnotherWriter) {
  const auto file = (dir / "unix.txt").string();
  // Lines end in a bare \n here, and the last one closes the second line without starting a third.
  std::ofstream(file) << "first\nsecond\n";
  TStringList read;
  read.LoadFromFile(file);
  ASSERT_EQ(read.Count(), 2);
  EXPECT_EQ(read.Strings(1), "second");
}

TEST_F(StringListFiles, AFifoRaisesOpenErrorWithoutBlocking) {
  const auto file = (dir / "models.txt").string();
  ASSERT_EQ(mkfifo(file.c_str(), 0600), 0);
  // Opening a FIFO to read would wait for a writer that never comes, hence the child process with
  // a time bound. The result is 0 for the expected error with the list kept, 2 for a wrong message
  // or count, and 1 when nothing was thrown.
  EXPECT_EQ(duopanel::test::RunInChildWithin(std::chrono::seconds(20),
                                             [&] {
                                               TStringList list;
                                               list.Add("kept");
                                               try {
                                                 list.LoadFromFile(file);
                                               } catch (const EFOpenError& error) {
                                                 const bool said = error.Message().find("not a regular file") !=
                                                                   std::string::npos;
                                                 return said && list.Count() == 1 ? 0 : 2;
                                               }
                                               return 1;
                                             }),
            0);
}

TEST_F(StringListFiles, MissingFileRaisesAndKeepsTheList) {
  TStringList list;
  list.Add("kept");
  // The load must fail before the list is cleared, or "kept" would be lost.
  EXPECT_THROW(list.LoadFromFile((dir / "no-such-file.txt").string()), EFOpenError);
  ASSERT_EQ(list.Count(), 1);
  EXPECT_THROW(list.SaveToFile((dir / "no-such-dir" / "x.txt").string()), EFCreateError);
}

}  // namespace
