/*
 * Tests copying between persistent objects, then the exception classes and the string helpers.
 * Assign on the target hands the work to the source's AssignTo, which TSource overrides for
 * TTarget and otherwise leaves to the base class.
 */
#include "vcl/persistent.h"

#include <gtest/gtest.h>

#include "vcl/exceptions.h"
#include "vcl/sysutils.h"

namespace {

class TSource : public TPersistent {
 public:
  int value = 5;

 protected:
  void AssignTo(TPersistent* dest) override;
};

class TTarget : public TPersistent {
 public:
  int value = 0;
};

void TSource::AssignTo(TPersistent* dest) {
  if (auto* target = dynamic_cast<TTarget*>(dest)) {
    target->value = value;
    return;
  }
  // The base version raises EConvertError, so an unknown target is reported and not silently
  // skipped.
  TPersistent::AssignTo(dest);
}

TEST(Persistent, AssignFallsBackToTheSourcesAssignTo) {
  TSource source;
  TTarget target;
  target.Assign(&source);
  EXPECT_EQ(target.value, 5);
}

TEST(Persistent, IncompatibleAssignRaisesConvertError) {
  TSource source;
  TTarget target;
  try {
    // The direction is reversed: TTarget has no AssignTo of its own, so the base version raises.
    // The message names the source's class first.
    source.Assign(&target);
    FAIL() << "no exception";
  } catch (const EConvertError& e) {
    EXPECT_EQ(e.Message(), "Cannot assign a TTarget to a TSource");
  }
  EXPECT_THROW(target.Assign(nullptr), EConvertError);
}

TEST(Exceptions, CarryTheirMessagesThroughTheirFamilies) {
  try {
    throw EFOpenError("Cannot open file \"x\"");
  } catch (const EStreamError& e) {
    EXPECT_EQ(e.Message(), "Cannot open file \"x\"");
    EXPECT_STREQ(e.what(), e.Message().c_str());
  }
  try {
    throw EInOutError("a.obj : Unsupported file format", 5);
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "a.obj : Unsupported file format");
    // The code is a member of EInOutError, so the cast must find the original type.
    EXPECT_EQ(dynamic_cast<const EInOutError&>(e).ErrorCode(), 5);
  }
}

TEST(SysUtils, FileNameParts) {
  EXPECT_EQ(ExtractFileName("models/ship.x"), "ship.x");
  EXPECT_EQ(ExtractFileName("C:\\data\\sky.bmp"), "sky.bmp");
  EXPECT_EQ(ExtractFilePath("models/ship.x"), "models/");
  // The dot belongs to the directory, so there is no extension.
  EXPECT_EQ(ExtractFileExt("models.d/ship"), "");
  EXPECT_EQ(ExtractFileExt("ship.3ds"), ".3ds");
}

TEST(SysUtils, IntegerConversion) {
  EXPECT_EQ(StrToInt(" -42"), -42);
  EXPECT_THROW(StrToInt("4x"), EConvertError);
  // Too large for a 32-bit int, so it raises instead of wrapping round.
  EXPECT_THROW(StrToInt("99999999999"), EConvertError);
  EXPECT_EQ(StrToIntDef("", 7), 7);
  EXPECT_EQ(Format("Port : COM%d", 2), "Port : COM2");
}

}  // namespace
