/*
 * Exercises a list of untyped pointers: adding, removing, packing, bounds and sorting. The list is
 * given addresses of variables that the tests own.
 */
#include "vcl/list.h"

#include <gtest/gtest.h>

#include "vcl/exceptions.h"

namespace {

// Just the addresses matter; the values are not read.
int a, b, c;

TEST(List, AddRemoveAndIndexOf) {
  TList list;
  EXPECT_EQ(list.Add(&a), 0);
  EXPECT_EQ(list.Add(&b), 1);
  list.Insert(0, &c);
  EXPECT_EQ(list.IndexOf(&a), 1);
  // Remove returns the index the entry had, 1 after the insertion in front, and -1 when it is not
  // found.
  EXPECT_EQ(list.Remove(&a), 1);
  EXPECT_EQ(list.Remove(&a), -1);
  EXPECT_EQ(list.Count(), 2);
  EXPECT_EQ(list.First(), &c);
  EXPECT_EQ(list.Last(), &b);
}

TEST(List, PackDropsNullEntries) {
  TList list;
  list.Add(&a);
  list.Add(nullptr);
  list.Add(&b);
  list.SetItems(0, nullptr);
  // The entries are null, null and &b, so packing leaves one.
  list.Pack();
  ASSERT_EQ(list.Count(), 1);
  EXPECT_EQ(list.Items(0), &b);
}

TEST(List, CapacityAndCountBounds) {
  TList list;
  list.SetCapacity(16);
  EXPECT_GE(list.Capacity(), 16);
  list.SetCount(3);
  EXPECT_EQ(list.Items(2), nullptr);
  // The capacity may not fall below the count of 3.
  EXPECT_THROW(list.SetCapacity(2), EListError);
  EXPECT_THROW(list.Items(3), EListError);
  EXPECT_THROW(list.Delete(-1), EListError);
  list.Clear();
  EXPECT_EQ(list.Count(), 0);
}

TEST(List, SortUsesTheComparison) {
  int values[] = {3, 1, 2};
  TList list;
  // Taken by reference, so the list holds addresses inside the array.
  for (int& v : values) list.Add(&v);
  list.Sort([](void* x, void* y) { return *static_cast<int*>(x) - *static_cast<int*>(y); });
  EXPECT_EQ(*static_cast<int*>(list.Items(0)), 1);
  EXPECT_EQ(*static_cast<int*>(list.Items(2)), 3);
}

}  // namespace
