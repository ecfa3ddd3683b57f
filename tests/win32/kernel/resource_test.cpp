// Resources registered under module names and found through module handles.
#include <win32/error.h>
#include <win32/resource.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

// Takes the characters without a closing zero, so "sky" is 3 bytes. It builds both what is
// registered and what is expected.
std::vector<std::uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

// The bytes a found resource holds.
std::vector<std::uint8_t> Contents(HMODULE module, HRSRC resource) {
  // A null resource passes through both calls as null and gives an empty vector. An empty resource
  // gives the same, so a test for one must look at the address too.
  const auto* data = static_cast<const std::uint8_t*>(LockResource(LoadResource(module, resource)));
  if (data == nullptr) return {};
  return {data, data + SizeofResource(module, resource)};
}

// A module of the test's own, loaded so that it has a handle.
class ResourceTest : public ::testing::Test {
 protected:
  // Runs before each test and registers the same keys again, which puts "sky" back after a test
  // has replaced it. The spellings "RESTEST" and "restest.dll" must reach the module loaded as
  // "restest".
  void SetUp() override {
    win32::RegisterModule("restest.dll", {});
    module_ = LoadLibraryA("restest");
    ASSERT_NE(module_, nullptr);
    ASSERT_TRUE(win32::RegisterModuleResource("RESTEST", "Sky_Bmp", RT_BITMAP, Bytes("sky")));
    ASSERT_TRUE(win32::RegisterModuleResource("restest.dll", MAKEINTRESOURCEA(7), "Tables", Bytes("seven")));
  }
  void TearDown() override { FreeLibrary(module_); }

  HMODULE module_ = nullptr;
};

// One successful search. Name and type may be strings or small integers packed into the pointer,
// so they must not be printed; what labels the case instead.
struct Lookup {
  const char* what;
  LPCSTR name;
  LPCSTR type;
  const char* expected;
};

TEST_F(ResourceTest, FindsByStringAndIntegerNamesAndTypesWithoutRegardToCase) {
  // RT_BITMAP is number 2, so the constant, MAKEINTRESOURCEA(2) and "#2" are three spellings of
  // one type.
  const Lookup cases[] = {
      {"as registered", "Sky_Bmp", RT_BITMAP, "sky"},
      {"other case", "SKY_BMP", MAKEINTRESOURCEA(2), "sky"},
      {"type as #number", "sky_bmp", "#2", "sky"},
      {"integer name", MAKEINTRESOURCEA(7), "TABLES", "seven"},
      {"name as #number", "#7", "tables", "seven"},
  };
  for (const Lookup& c : cases) {
    SCOPED_TRACE(c.what);
    const HRSRC found = FindResourceA(module_, c.name, c.type);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(Contents(module_, found), Bytes(c.expected));
  }
}

TEST_F(ResourceTest, MissesSayWhatWasMissing) {
  // The error tells which level failed. A known name under an unregistered type reports the type;
  // an unknown name under a registered type reports the name. The integer 2 is the number of
  // RT_BITMAP, but no resource has it as its name.
  struct Miss {
    const char* what;
    LPCSTR name;
    LPCSTR type;
    DWORD error;
  } cases[] = {
      {"unknown name", "GROUND_BMP", RT_BITMAP, ERROR_RESOURCE_NAME_NOT_FOUND},
      {"integer where a string is registered", MAKEINTRESOURCEA(2), RT_BITMAP, ERROR_RESOURCE_NAME_NOT_FOUND},
      {"unknown type", "SKY_BMP", RT_RCDATA, ERROR_RESOURCE_TYPE_NOT_FOUND},
      {"null name", nullptr, RT_BITMAP, ERROR_INVALID_PARAMETER},
      {"empty type", "SKY_BMP", "", ERROR_INVALID_PARAMETER},
  };
  for (const Miss& c : cases) {
    SCOPED_TRACE(c.what);
    SetLastError(0);
    EXPECT_EQ(FindResourceA(module_, c.name, c.type), nullptr);
    EXPECT_EQ(GetLastError(), c.error);
  }
}

TEST_F(ResourceTest, ModuleWithoutResourcesHasNoResourceData) {
  win32::RegisterModule("bare.dll", {});
  HMODULE bare = LoadLibraryA("bare.dll");
  ASSERT_NE(bare, nullptr);
  SetLastError(0);
  // With no resources at all, the error is neither the one for the type nor the one for the name.
  EXPECT_EQ(FindResourceA(bare, "SKY_BMP", RT_BITMAP), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_RESOURCE_DATA_NOT_FOUND);
  FreeLibrary(bare);
}

TEST_F(ResourceTest, ForeignHandlesAreRefused) {
  int notAResource = 0;
  SetLastError(0);
  EXPECT_EQ(LoadResource(module_, reinterpret_cast<HRSRC>(&notAResource)), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  EXPECT_EQ(SizeofResource(module_, reinterpret_cast<HRSRC>(&notAResource)), 0u);
  // A handle that is no module gives the same error as a module without resources.
  EXPECT_EQ(FindResourceA(reinterpret_cast<HMODULE>(&notAResource), "SKY_BMP", RT_BITMAP), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_RESOURCE_DATA_NOT_FOUND);
  EXPECT_EQ(LockResource(nullptr), nullptr);
}

TEST_F(ResourceTest, ReplacingKeepsEarlierBytesValid) {
  const HRSRC before = FindResourceA(module_, "SKY_BMP", RT_BITMAP);
  // Both the handle and the address are taken before the replacement, and both must go on
  // describing the old 3 bytes while a new search finds the 7 of "new sky".
  const void* oldBytes = LockResource(LoadResource(module_, before));
  ASSERT_TRUE(win32::RegisterModuleResource("restest", "sky_bmp", RT_BITMAP, Bytes("new sky")));
  EXPECT_EQ(Contents(module_, FindResourceA(module_, "SKY_BMP", RT_BITMAP)), Bytes("new sky"));
  EXPECT_EQ(std::memcmp(oldBytes, "sky", 3), 0);
  EXPECT_EQ(SizeofResource(module_, before), 3u);
}

TEST_F(ResourceTest, EmptyResourceHasAnAddressAndNoBytes) {
  ASSERT_TRUE(win32::RegisterModuleResource("restest", "EMPTY", RT_RCDATA, {}));
  const HRSRC found = FindResourceA(module_, "empty", RT_RCDATA);
  ASSERT_NE(found, nullptr);
  // The address must not be null, since null is how LockResource reports failure; only the size
  // says that there is nothing to read.
  EXPECT_NE(LockResource(LoadResource(module_, found)), nullptr);
  EXPECT_EQ(SizeofResource(module_, found), 0u);
}

TEST(ResourceRegistration, RefusesBadKeys) {
  const auto bytes = Bytes("x");
  // The refused keys are an empty module name, one with a directory part, the integer name 0 and
  // an empty type.
  EXPECT_FALSE(win32::RegisterModuleResource("", "A", RT_RCDATA, bytes));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  EXPECT_FALSE(win32::RegisterModuleResource("dir/lib.dll", "A", RT_RCDATA, bytes));
  EXPECT_FALSE(win32::RegisterModuleResource("lib", MAKEINTRESOURCEA(0), RT_RCDATA, bytes));
  EXPECT_FALSE(win32::RegisterModuleResource("lib", "A", "", bytes));
}

TEST(ProgramResources, NullAndProgramHandleBothNameTheProgramModule) {
  ASSERT_TRUE(win32::RegisterModuleResource(win32::kProgramModule, "GROUND_BMP", RT_BITMAP, Bytes("ground")));
  for (HMODULE module : {HMODULE{nullptr}, GetModuleHandleA(nullptr)}) {
    const HRSRC found = FindResourceA(module, "ground_bmp", RT_BITMAP);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(Contents(module, found), Bytes("ground"));
  }
}

TEST(ResourceThreads, ConcurrentRegistrationsAndLookupsAllLand) {
  constexpr int kThreads = 4, kEach = 200;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([t] {
      for (int i = 0; i < kEach; ++i) {
        const std::string name = "r" + std::to_string(t) + "_" + std::to_string(i);
        // In a thread, a failed ASSERT leaves only this lambda; the other threads carry on.
        ASSERT_TRUE(win32::RegisterModuleResource("busy.dll", name.c_str(), RT_RCDATA, Bytes(name)));
        const HRSRC found = FindResourceA(nullptr, "anything", RT_RCDATA);  // reads while others write
        (void)found;
      }
    });
  }
  for (auto& thread : threads) thread.join();
  // The module is registered after its resources, which works because resources are filed under
  // the module's name and need no loaded module.
  win32::RegisterModule("busy.dll", {});
  HMODULE busy = LoadLibraryA("busy");
  ASSERT_NE(busy, nullptr);
  // Samples every 37th name, from 0 to 185, which is 6 per thread and 24 in all. The search uses a
  // capital R while the stored bytes keep the small r.
  for (int t = 0; t < kThreads; ++t)
    for (int i = 0; i < kEach; i += 37) {
      const std::string name = "R" + std::to_string(t) + "_" + std::to_string(i);
      EXPECT_EQ(Contents(busy, FindResourceA(busy, name.c_str(), RT_RCDATA)), Bytes("r" + name.substr(1)));
    }
  FreeLibrary(busy);
}

// A 2 x 1 8-bit bitmap file: 40-byte header, two colours, one padded row,
// with `gap` bytes between the colour table and the pixels.
std::vector<std::uint8_t> TinyBmpFile(std::uint32_t gap) {
  // The signature, four bytes for the file size, filled in at the end, and four reserved ones.
  // That makes 10 bytes, so the pixel offset comes next.
  std::vector<std::uint8_t> f = {'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0};
  auto u32 = [&f](std::uint32_t v) {
    for (int i = 0; i < 4; ++i) f.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
  };
  auto u16 = [&f](std::uint32_t v) {
    f.push_back(static_cast<std::uint8_t>(v));
    f.push_back(static_cast<std::uint8_t>(v >> 8));
  };
  // Where the pixels start: 62 without a gap, 68 with a gap of 6.
  u32(14 + 40 + 8 + gap);
  // Header size, width, height, planes, bits per pixel, compression, image size, two resolutions,
  // colours used and colours important. The 2 for colours used keeps the table at 8 bytes; a 0
  // would mean 256 entries at 8 bits.
  u32(40), u32(2), u32(1), u16(1), u16(8), u32(0), u32(4), u32(0), u32(0), u32(2), u32(0);
  // Written low byte first, so an entry lies in the file as blue, green, red and a reserved byte.
  u32(0x00FF0000), u32(0x000000FF);  // red, blue
  // The filler is not zero, so gap bytes left in a converted bitmap would show up in a comparison.
  f.insert(f.end(), gap, 0xEE);
  f.insert(f.end(), {1, 0, 0, 0});
  for (int i = 0; i < 4; ++i) f[2 + i] = static_cast<std::uint8_t>(f.size() >> (8 * i));  // bfSize
  return f;
}

TEST(BitmapResources, FileHeaderIsStrippedAndGapsClosed) {
  for (std::uint32_t gap : {0u, 6u}) {
    SCOPED_TRACE(gap);
    const auto dib = win32::PackedDibFromBmpFile(TinyBmpFile(gap));
    ASSERT_TRUE(dib.has_value());
    // The file without a gap is the model for both rounds: 66 bytes less the 14 of the file header
    // leaves 52, whatever the gap was.
    const auto expected = TinyBmpFile(0);
    ASSERT_EQ(dib->size(), expected.size() - 14);
    EXPECT_EQ(*dib, std::vector<std::uint8_t>(expected.begin() + 14, expected.end()));
  }
}

TEST(BitmapResources, PackedDibBecomesAFileAgain) {
  // Only a file without a gap can come back byte for byte, because packing drops the gap.
  const auto file = TinyBmpFile(0);
  const auto dib = win32::PackedDibFromBmpFile(file);
  ASSERT_TRUE(dib.has_value());
  EXPECT_EQ(win32::BmpFileFromPackedDib(*dib), file);
}

TEST(BitmapResources, BrokenFilesAreRefused) {
  auto notBm = TinyBmpFile(0);
  notBm[0] = 'X';
  auto badHeaderSize = TinyBmpFile(0);
  // Byte 14 is the low byte of the bitmap header's own size, which should be 40.
  badHeaderSize[14] = 41;
  auto pixelsInsideTable = TinyBmpFile(0);
  // Offset 58 lies inside the colour table, which ends at 62.
  pixelsInsideTable[10] = 14 + 40 + 4;
  auto pixelsPastEnd = TinyBmpFile(0);
  // Sets the second byte of the offset, making it 62 + 256 = 318 in a file of 66 bytes.
  pixelsPastEnd[11] = 1;
  const auto whole = TinyBmpFile(0);
  // Keeps 60 bytes and so cuts the second colour in half.
  const std::vector<std::uint8_t> cutInTable(whole.begin(), whole.begin() + 14 + 40 + 6);
  for (const auto& broken : {notBm, badHeaderSize, pixelsInsideTable, pixelsPastEnd, cutInTable,
                             std::vector<std::uint8_t>{'B', 'M'}}) {
    EXPECT_FALSE(win32::PackedDibFromBmpFile(broken).has_value());
    SetLastError(0);
    EXPECT_FALSE(win32::RegisterBitmapResource("bitmaps", "BROKEN", broken));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_DATA);
  }
  // Ten bytes cannot hold the 40-byte header.
  EXPECT_FALSE(win32::BmpFileFromPackedDib(std::vector<std::uint8_t>(10, 0)).has_value());
}

TEST(BitmapResources, RegisteredAsBitmapType) {
  ASSERT_TRUE(win32::RegisterBitmapResource(win32::kProgramModule, "TINY", TinyBmpFile(3)));
  const HRSRC found = FindResourceA(nullptr, "TINY", RT_BITMAP);
  ASSERT_NE(found, nullptr);
  const auto expected = TinyBmpFile(0);
  // What is stored is the packed form, without the file header and the gap of 3, as bitmap
  // resources are laid out on Windows.
  EXPECT_EQ(Contents(nullptr, found), std::vector<std::uint8_t>(expected.begin() + 14, expected.end()));
}

}  // namespace
