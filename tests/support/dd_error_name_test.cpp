// DDErrorName: the symbolic names of result codes, and its buffer rules.
#include <support/sc_debug.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

std::string NameOf(DWORD code) {
  char buffer[64];
  EXPECT_EQ(DDErrorName(static_cast<LONG>(code), buffer, sizeof buffer), TRUE);
  return buffer;
}

struct NamedCode {
  DWORD code;
  const char* name;
};

// The first and last code of each group, codes shared with the system's
// general results, and the names whose spelling differs from the usual
// constant names.
constexpr NamedCode kNamedCodes[] = {
    {0x00000000, "DD_OK"},
    {0x80004001, "DDERR_UNSUPPORTED"},
    {0x80004005, "DDERR_GENERIC"},
    {0x8007000E, "DDERR_OUTOFMEMORY"},
    {0x80070057, "DDERR_INVALIDPARAMS"},
    {0x800401F0, "DDERR_NOTINITIALIZED"},
    {0x88760005, "DDERR_ALREADYINITIALIZED"},
    {0x887600D4, "DDERR_NOCOOPERATIVELEVELSET"},
    {0x887601B3, "DDERR_CANTLOCKSURFACE"},
    {0x887601C2, "DDERR_SURFACELOST"},
    {0x8876017C, "DDERR_OUTOFVIDEOMEMORY"},
    {0x88760250, "DDERR_INVALIDSURFACETYPE"},
    {0x8876026C, "DDERR_DCALREADYCREATED"},
    {0x887602B7, "DDERR_VIDEONOTACTIVE"},
    {0x887602BC, "D3DERR_BADMAJORVERSION"},
    {0x887602CD, "D3DERR_CLIPPED_FAILED"},
    {0x887602D5, "D3DERR_LOAD_FAILED"},
    {0x887602DD, "D3DERR_MAXTRIX_GETDATA_FAILED"},
    {0x887602D7, "D3DERR_TEXTURE_LOCKED"},
    {0x88760306, "D3DERR_VIEWPORTHASNODEVICE"},
    {0x8876030D, "D3DRMERR_BADOBJECT"},
    {0x88760313, "D3DRMERR_FILENOTFOUND"},
    {0x88760318, "D3DRMERR_BADMINORVERSION"},
    {0x88760319, "D3DRMERR_UNABLETOEXECUTE"},
    {0x88762711, "APPERR_GENERIC"},
    {0x88762712, "APPERR_INVALIDPARAMS"},
    {0x88762713, "APPERR_NOT_INITIALIZED"},
};

TEST(DDErrorName, NamesEveryGroupOfCodes) {
  for (const NamedCode& c : kNamedCodes) EXPECT_EQ(NameOf(c.code), c.name) << std::hex << c.code;
}

struct UnnamedCode {
  DWORD code;
  const char* text;
};

constexpr UnnamedCode kUnnamedCodes[] = {
    {0x80004002, "Unknown Error #16386"},  // E_NOINTERFACE
    {0x887602BE, "Unknown Error #702"},    // between two Direct3D codes
    {0x8876031A, "Unknown Error #794"},    // just past the retained-mode codes
    {0x00000001, "Unknown Error #1"},      // S_FALSE is no error, and no name
    {0x8876FFFF, "Unknown Error #65535"},  // the low bits, never a negative number
    {0x00760005, "Unknown Error #5"},      // the full code counts, not its low bits
};

TEST(DDErrorName, NamesAnUnknownCodeByItsLowSixteenBits) {
  for (const UnnamedCode& c : kUnnamedCodes) EXPECT_EQ(NameOf(c.code), c.text) << std::hex << c.code;
}

TEST(DDErrorName, CutsTheNameToTheBuffer) {
  char buffer[8];
  std::memset(buffer, '#', sizeof buffer);
  EXPECT_EQ(DDErrorName(static_cast<LONG>(0x887601C2), buffer, 8), TRUE);
  EXPECT_STREQ(buffer, "DDERR_S");
}

TEST(DDErrorName, FillsABufferOfOneWithTheTerminatorAlone) {
  char buffer[2] = {'#', '#'};
  EXPECT_EQ(DDErrorName(0, buffer, 1), TRUE);
  EXPECT_EQ(buffer[0], '\0');
  EXPECT_EQ(buffer[1], '#');
}

TEST(DDErrorName, RefusesANullBufferOrASizeOfZero) {
  char buffer[4] = {'#', '#', '#', '\0'};
  EXPECT_EQ(DDErrorName(0, nullptr, 64), FALSE);
  EXPECT_EQ(DDErrorName(0, buffer, 0), FALSE);
  EXPECT_STREQ(buffer, "###");
}

}  // namespace
