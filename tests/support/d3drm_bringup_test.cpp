// The bring-up of DirectDraw and the process-wide retained-mode object.
//
// This program links neither library, so the tests register modules of
// their own under the names the bring-up loads: a "ddraw.dll" whose entries
// are only looked up, and a "d3drm.dll" whose creation function (ordinal 21
// only, so that a lookup by name would fail) makes an object that counts its
// references and can be told to fail.
#include <support/d3drm_bringup.h>
#include <support/sc_debug.h>

#include <win32/debug.h>
#include <win32/message_box.h>
#include <win32/module.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace {

using ::testing::HasSubstr;
using ::testing::MatchesRegex;
using ::testing::StartsWith;

// Offers both interface versions from one object with one shared count, so a reference leaked or
// dropped through either interface shows up in the same number.
class CountingRetainedMode final : public IDirect3DRM, public IDirect3DRM3 {
 public:
  explicit CountingRetainedMode(bool offersVersion3) : offersVersion3_(offersVersion3) {}

  // Each answer is cast to the base that was asked for, because the two bases sit at different
  // addresses within the object. A refused request clears the output and leaves the count alone,
  // as COM requires.
  HRESULT QueryInterface(REFIID riid, void** object) override {
    if (riid == IID_IDirect3DRM) {
      *object = static_cast<IDirect3DRM*>(this);
    } else if (riid == IID_IDirect3DRM3 && offersVersion3_) {
      *object = static_cast<IDirect3DRM3*>(this);
    } else {
      *object = nullptr;
      return E_NOINTERFACE;
    }
    AddRef();
    return S_OK;
  }
  ULONG AddRef() override { return ++references; }
  ULONG Release() override { return --references; }  // the test owns the memory

  // The bring-up never calls the object's own methods.
  HRESULT CreateFrame(IDirect3DRMFrame3*, IDirect3DRMFrame3**) override { return E_NOTIMPL; }
  HRESULT CreateMeshBuilder(IDirect3DRMMeshBuilder3**) override { return E_NOTIMPL; }
  HRESULT CreateProgressiveMesh(IDirect3DRMProgressiveMesh**) override { return E_NOTIMPL; }
  HRESULT CreateTexture(LPD3DRMIMAGE, IDirect3DRMTexture3**) override { return E_NOTIMPL; }
  HRESULT CreateLight(D3DRMLIGHTTYPE, D3DCOLOR, IDirect3DRMLight**) override { return E_NOTIMPL; }
  HRESULT CreateLightRGB(D3DRMLIGHTTYPE, D3DVALUE, D3DVALUE, D3DVALUE, IDirect3DRMLight**) override {
    return E_NOTIMPL;
  }
  HRESULT CreateMaterial(D3DVALUE, IDirect3DRMMaterial2**) override { return E_NOTIMPL; }
  HRESULT CreateDeviceFromSurface(LPGUID, IDirectDraw*, IDirectDrawSurface*, DWORD, IDirect3DRMDevice3**) override {
    return E_NOTIMPL;
  }
  HRESULT CreateDeviceFromClipper(IDirectDrawClipper*, LPGUID, int, int, IDirect3DRMDevice3**) override {
    return E_NOTIMPL;
  }
  HRESULT CreateViewport(IDirect3DRMDevice3*, IDirect3DRMFrame3*, DWORD, DWORD, DWORD, DWORD,
                         IDirect3DRMViewport2**) override {
    return E_NOTIMPL;
  }
  HRESULT CreateUserVisual(D3DRMUSERVISUALCALLBACK, void*, IDirect3DRMUserVisual**) override { return E_NOTIMPL; }
  HRESULT LoadTexture(LPCSTR, IDirect3DRMTexture3**) override { return E_NOTIMPL; }
  HRESULT SetDefaultTextureColors(DWORD) override { return E_NOTIMPL; }
  HRESULT SetDefaultTextureShades(DWORD) override { return E_NOTIMPL; }
  HRESULT LoadTextureFromResource(HMODULE, LPCSTR, LPCSTR, IDirect3DRMTexture3**) override { return E_NOTIMPL; }

  // Starts at one for the pointer that the creation function hands out. A successful
  // QueryInterface for version three then brings it to two, the number the tests expect after a
  // bring-up.
  ULONG references = 1;

 private:
  bool offersVersion3_;
};

// What the test's "d3drm.dll" does when called.
struct RetainedModeLibrary {
  // A failure code here makes creation return that code with a null pointer and no object.
  HRESULT result = S_OK;
  // Read when an object is made, so a test has to change it before the bring-up runs.
  bool offersVersion3 = true;
  // Keeps the objects alive after their last Release, so that a test can still read a count of
  // zero. Holding them by pointer also keeps their addresses fixed while the vector grows.
  std::vector<std::unique_ptr<CountingRetainedMode>> made;
};
// Global because the creation function is a plain function with no place for test state; SetUp
// resets it.
RetainedModeLibrary library;

HRESULT TestDirect3DRMCreate(LPDIRECT3DRM* object) {
  if (FAILED(library.result)) {
    *object = nullptr;
    return library.result;
  }
  library.made.push_back(std::make_unique<CountingRetainedMode>(library.offersVersion3));
  *object = library.made.back().get();
  return S_OK;
}

// Never called by the bring-up, which only looks them up.
HRESULT TestDirectDrawCreate(GUID*, LPDIRECTDRAW*, IUnknown*) { return DDERR_UNSUPPORTED; }
HRESULT TestDirectDrawCreateClipper(DWORD, LPDIRECTDRAWCLIPPER*, IUnknown*) { return DDERR_UNSUPPORTED; }

// Found by name, with the ordinal left at zero; the retained-mode entry in SetUp does the reverse
// and has an ordinal but no name.
const win32::ModuleEntry kCreate{"DirectDrawCreate", 0, win32::EntryPoint(&TestDirectDrawCreate)};
const win32::ModuleEntry kCreateClipper{"DirectDrawCreateClipper", 0,
                                        win32::EntryPoint(&TestDirectDrawCreateClipper)};

// Registering the name again puts the new entries in place of the old ones. The tests with missing
// entries depend on this, since SetUp has already registered a complete module.
void RegisterDirectDraw(std::span<const win32::ModuleEntry> entries) { win32::RegisterModule("ddraw.dll", entries); }

// Gives each test fresh modules, an empty record of output and boxes, and no retained-mode object
// left from the test before.
class BringUp : public ::testing::Test {
 protected:
  void SetUp() override {
    // Frees the objects of the previous test. This is sound because TearDown has already made the
    // bring-up let go of its interfaces.
    library = RetainedModeLibrary{};
    RegisterDirectDraw(std::array{kCreate, kCreateClipper});
    const std::array retainedMode{win32::ModuleEntry{nullptr, 21, win32::EntryPoint(&TestDirect3DRMCreate)}};
    win32::RegisterModule("d3drm.dll", retainedMode);
    win32::ClearDebugOutput();
    win32::ClearRecordedMessageBoxes();
  }
  void TearDown() override {
    // Must come while the library still owns the objects, since it calls Release on what is held.
    // It also runs after tests that have destroyed the object themselves, so a repeated destroy
    // has to be harmless.
    D3DWindowDestroyD3DRM();
    win32::ClearDebugOutput();
    win32::ClearRecordedMessageBoxes();
  }

  // Reports a wrong count without stopping the test, because a fatal assertion cannot be used in a
  // function that returns a value. With nothing made it gives null instead of reading an empty
  // vector.
  static CountingRetainedMode* OnlyObject() {
    EXPECT_EQ(library.made.size(), 1u);
    return library.made.empty() ? nullptr : library.made.front().get();
  }
};

TEST_F(BringUp, BindsDirectDrawAndCreatesTheObject) {
  EXPECT_EQ(D3DWindowCreateD3DRM(), 1);
  EXPECT_EQ(ptrDirectDrawCreate, &TestDirectDrawCreate);
  EXPECT_EQ(ptrDirectDrawCreateClipper, &TestDirectDrawCreateClipper);
  CountingRetainedMode* object = OnlyObject();
  ASSERT_NE(object, nullptr);
  // The casts matter: the two accessors return different base pointers of the same object.
  EXPECT_EQ(GetD3DRM(), static_cast<IDirect3DRM*>(object));
  EXPECT_EQ(GetD3DRM3(), static_cast<IDirect3DRM3*>(object));
  EXPECT_EQ(object->references, 2u);  // one per held interface; the accessors add none
  EXPECT_EQ(win32::DebugOutputText(), "");
  EXPECT_TRUE(win32::RecordedMessageBoxes().empty());
}

// Modules are counted by load, so a second LoadLibrary in the second InitD3D would leave
// "ddraw.dll" present after the single destroy below.
TEST_F(BringUp, TwoControlsLoadDirectDrawOnceAndShareOneObject) {
  InitD3D();
  InitD3D();
  EXPECT_EQ(library.made.size(), 1u);
  // One load means one free unloads it.
  D3DWindowDestroyD3DRM();
  EXPECT_EQ(GetModuleHandleA("ddraw.dll"), nullptr);
  EXPECT_EQ(GetModuleHandleA("d3drm.dll"), nullptr);
}

TEST_F(BringUp, TheAccessorsCreateTheObjectOnFirstUse) {
  // Asks for version three first, with no bring-up before it; the version-one pointer must then
  // come from the same object, not from a second creation.
  IDirect3DRM3* rm3 = GetD3DRM3();
  ASSERT_NE(rm3, nullptr);
  EXPECT_EQ(GetD3DRM(), static_cast<IDirect3DRM*>(OnlyObject()));
  EXPECT_EQ(ptrDirectDrawCreate, nullptr);  // DirectDraw waits for InitD3D
}

TEST_F(BringUp, DestroyReleasesBothInterfacesAndUnbindsDirectDraw) {
  InitD3D();
  CountingRetainedMode* object = OnlyObject();
  EXPECT_EQ(D3DWindowDestroyD3DRM(), 1);
  // Readable after the final Release because the library record still owns the object.
  EXPECT_EQ(object->references, 0u);
  EXPECT_EQ(ptrDirectDrawCreate, nullptr);
  EXPECT_EQ(ptrDirectDrawCreateClipper, nullptr);
  EXPECT_EQ(GetModuleHandleA("ddraw.dll"), nullptr);

  InitD3D();  // a fresh start makes a new object
  EXPECT_EQ(library.made.size(), 2u);
}

// DestroyD3DRM drops the two object references and leaves the DirectDraw entry points bound,
// whereas D3DWindowDestroyD3DRM undoes both halves.
TEST_F(BringUp, DestroyD3DRMAloneKeepsDirectDraw) {
  InitD3D();
  DestroyD3DRM();
  EXPECT_EQ(OnlyObject()->references, 0u);
  EXPECT_NE(ptrDirectDrawCreate, nullptr);
  DestroyD3DRM();  // nothing left to release
}

// A failure to create the object is loud: a line of debug output and a message box. The pattern
// leaves the line number open, so edits to the reporting source do not break the test.
TEST_F(BringUp, AFailedCreationIsReportedAndShownAndLeavesNothing) {
  library.result = D3DRMERR_BADALLOC;
  EXPECT_EQ(D3DWindowCreateD3DRM(), 0);
  EXPECT_THAT(win32::DebugOutputText(),
              MatchesRegex("Test app: DD/D3D Error = D3DRMERR_BADALLOC\r\nFile = Service3d, Line = #[0-9]+\n\r\n"));
  const auto boxes = win32::RecordedMessageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "Can't create D3DRM object.");
  EXPECT_EQ(boxes[0].caption, "Error");
  EXPECT_EQ(boxes[0].owner, nullptr);
  EXPECT_EQ(boxes[0].style, static_cast<UINT>(MB_OK));
  // CreateD3DRM passes the result code through, while D3DWindowCreateD3DRM above reduces it to one
  // or zero.
  EXPECT_EQ(CreateD3DRM(), D3DRMERR_BADALLOC);
  EXPECT_EQ(GetD3DRM(), nullptr);
  EXPECT_EQ(GetD3DRM3(), nullptr);
}

// Creation succeeds and gives one reference, then the request for version three is refused. The
// first reference has to be given back, or the object would leak with a count of one.
TEST_F(BringUp, AnObjectWithoutVersionThreeIsReleasedAgain) {
  library.offersVersion3 = false;
  EXPECT_EQ(CreateD3DRM(), E_NOINTERFACE);
  // Checked before the next accessor call, which makes a second object and would break the
  // expectation of exactly one.
  EXPECT_EQ(OnlyObject()->references, 0u);
  EXPECT_EQ(GetD3DRM(), nullptr);  // asks again, and fails again
  // E_NOINTERFACE is 0x80004002 and has no name in the table, so its low sixteen bits, 0x4002 or
  // 16386, are printed.
  EXPECT_THAT(win32::DebugOutputText(), StartsWith("Test app: DD/D3D Error = Unknown Error #16386\r\n"));
}

// The second call reports success without touching the object: another creation would add to the
// record, and another QueryInterface would raise the count to three.
TEST_F(BringUp, ASecondCreateKeepsTheOneObject) {
  ASSERT_EQ(CreateD3DRM(), 0);
  EXPECT_EQ(CreateD3DRM(), 0);
  EXPECT_EQ(OnlyObject()->references, 2u);
}

TEST_F(BringUp, TheCreationFunctionIsFoundByOrdinal21) {
  // A library that exports the function by name only offers nothing.
  const std::array byName{win32::ModuleEntry{"Direct3DRMCreate", 0, win32::EntryPoint(&TestDirect3DRMCreate)}};
  win32::RegisterModule("d3drm.dll", byName);
  EXPECT_EQ(D3DWindowCreateD3DRM(), 0);
  EXPECT_TRUE(library.made.empty());
  // 127 is the Win32 code ERROR_PROC_NOT_FOUND, seen in the low sixteen bits of the reported
  // result.
  EXPECT_THAT(win32::DebugOutputText(), StartsWith("Test app: DD/D3D Error = Unknown Error #127\r\n"));
}

struct MissingEntryCase {
  const char* what;
  std::vector<win32::ModuleEntry> entries;
};

// Takes the parameter through WithParamInterface because BringUp already derives from Test;
// TestWithParam would bring in a second Test base.
class MissingDirectDrawEntry : public BringUp, public ::testing::WithParamInterface<MissingEntryCase> {};

// The two entry points are bound together or not at all: with just one of them present, both
// pointers stay null. The retained-mode object is not attempted, and the failure goes to the debug
// output without a message box, unlike a failed object creation.
TEST_P(MissingDirectDrawEntry, RunsWithout3DInsteadOfStopping) {
  RegisterDirectDraw(GetParam().entries);
  EXPECT_EQ(D3DWindowCreateD3DRM(), 0);
  EXPECT_EQ(ptrDirectDrawCreate, nullptr);
  EXPECT_EQ(ptrDirectDrawCreateClipper, nullptr);
  EXPECT_TRUE(library.made.empty());
  EXPECT_TRUE(win32::RecordedMessageBoxes().empty());
  EXPECT_THAT(win32::DebugOutputText(), HasSubstr("ddraw.dll"));
}

INSTANTIATE_TEST_SUITE_P(Entries, MissingDirectDrawEntry,
                         ::testing::Values(MissingEntryCase{"none", {}},
                                           MissingEntryCase{"create only", {kCreate}},
                                           MissingEntryCase{"clipper only", {kCreateClipper}}),
                         [](const auto& info) {
                           std::string name = info.param.what;
                           // Test names may not contain spaces, so "create only" becomes
                           // "createonly".
                           std::erase(name, ' ');
                           return name;
                         });

// A failed bring-up must not be remembered: once the missing entry appears, the next call
// succeeds.
TEST_F(BringUp, FindsTheEntriesAgainOnEachCall) {
  RegisterDirectDraw(std::array{kCreate});
  EXPECT_EQ(D3DWindowCreateD3DRM(), 0);
  RegisterDirectDraw(std::array{kCreate, kCreateClipper});
  EXPECT_EQ(D3DWindowCreateD3DRM(), 1);
  EXPECT_EQ(ptrDirectDrawCreateClipper, &TestDirectDrawCreateClipper);
}

TEST(DXVersion, IsSix) { EXPECT_EQ(GetDXVersion(), 6); }

// Without any "ddraw.dll" the program goes on without 3D. The check runs in a
// fresh copy of this program, whose module table holds no test modules.
TEST(BringUpWithoutDirectDraw, GivesZeroAndCreatesNothing) {
  // The "threadsafe" style starts the program anew for the child, while the default one forks and
  // would inherit the modules registered by earlier tests. The child exits with 0 when the checks
  // hold, 1 when one fails, and 2 when a "ddraw.dll" was found after all.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        if (LoadLibraryA("ddraw.dll") != nullptr) std::_Exit(2);  // not the case this checks
        InitD3D();
        const bool ok = D3DWindowCreateD3DRM() == 0 && ptrDirectDrawCreate == nullptr &&
                        ptrDirectDrawCreateClipper == nullptr && win32::RecordedMessageBoxes().empty();
        std::_Exit(ok ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
