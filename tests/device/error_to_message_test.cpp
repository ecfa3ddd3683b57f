// ErrorToMessage: the sentences of the device window's messages.
#include <device/error_to_message.h>

#include <gtest/gtest.h>

#include <string>

namespace {

struct CodeMessage {
  DWORD code;
  const char* message;
};

constexpr CodeMessage kMessages[] = {
    {0x00000000, "No error."},
    {0x80004001, "Action not supported."},
    {0x80070057, "One or more of the parameters passed to the function are incorrect."},
    // Two codes share the out-of-memory sentence.
    {0x8007000E, "DirectDraw does not have enough memory to perform the operation."},
    {0x8876017C, "DirectDraw does not have enough memory to perform the operation."},
    {0x887600D7, "Surface doesn't currently have a color key"},  // no full stop
    {0x88760248,
     "Surface was not locked.  An attempt to unlock a surface that was not locked at all, or by this "
     "process, has been attempted."},
    {0x8876024D, "The surface being used is not a palette-based surface."},
    // Direct3D rows give names, some spelt unlike the constants.
    {0x887602BC, "D3DERR_BADMAJORVERSION"},
    {0x887602CD, "D3DERR_EXECUTE_CLIPPED_FAILED"},
    {0x887602D5, "D3DERR_TEXTURE_LOAD_FAILED"},
    {0x887602D7, "D3DERR_TEXTURELOCKED"},
    {0x887602EE, "D3DERR_LIGHT_SET_FAILED"},
    {0x8876030D, "D3DRMERR_BADOBJECT"},
    {0x88760313, "The file was not found."},  // the one retained-mode sentence
    {0x88760319, "D3DRMERR_UNABLETOEXECUTE"},
};

TEST(ErrorToMessage, GivesEachListedCodeItsText) {
  for (const CodeMessage& c : kMessages)
    EXPECT_EQ(std::string(ErrorToMessage(static_cast<HRESULT>(c.code))), c.message) << std::hex << c.code;
}

TEST(ErrorToMessage, GivesTheDefaultForEveryOtherCode) {
  constexpr DWORD kUnlisted[] = {
      0x887602BE,  // Direct3D codes between listed rows
      0x887602CE,
      0x80004002,  // E_NOINTERFACE
      0x800401F0,  // named by DDErrorName, but no sentence here
      0x8876024E,  // DirectDraw codes past the last sentence
      0x887602C1,
      0x88762713,  // the package's own codes
      0x00000001,
      0x0876017C,  // the out-of-memory code without its severity bit
  };
  for (DWORD code : kUnlisted)
    EXPECT_STREQ(ErrorToMessage(static_cast<HRESULT>(code)), "Unrecognized error value.") << std::hex << code;
}

}  // namespace
