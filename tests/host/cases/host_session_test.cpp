/*
 * Checks that HostSession::Open fails by returning null and filling the caller's string with a
 * text that mentions DISPLAY or the display's name.
 */
#include "host/host_session.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace {

// Sets DISPLAY for one test and puts the old value back.
class DisplaySetting {
 public:
  explicit DisplaySetting(const char* value) {
    // Copied, because setenv may invalidate getenv's pointer. An empty old_ means DISPLAY was
    // unset, and the destructor then unsets it again.
    if (const char* old = std::getenv("DISPLAY")) old_ = old;
    setenv("DISPLAY", value, 1);
  }
  ~DisplaySetting() {
    if (old_)
      setenv("DISPLAY", old_->c_str(), 1);
    else
      unsetenv("DISPLAY");
  }

 private:
  std::optional<std::string> old_;
};

TEST(HostSession, WithoutADisplayThereIsNoSessionAndTheProblemIsSaid) {
  const DisplaySetting none("");
  std::string problem;
  EXPECT_EQ(host::HostSession::Open(&problem), nullptr);
  EXPECT_NE(problem.find("DISPLAY"), std::string::npos) << problem;
}

TEST(HostSession, ADisplayThatCannotBeOpenedIsNamed) {
  const DisplaySetting missing(":65000");
  std::string problem;
  EXPECT_EQ(host::HostSession::Open(&problem), nullptr);
  EXPECT_NE(problem.find(":65000"), std::string::npos) << problem;
}

}  // namespace
