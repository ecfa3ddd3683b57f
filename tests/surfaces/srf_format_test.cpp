// The surface file layout: what SurfFile writes, byte for byte, and what the
// reader refuses.
#include "surf_test_support.h"

#include <surfaces/format/srf_reader.h>
#include <surfaces/format/srf_writer.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>

#include <sys/stat.h>

namespace {

using surf_test::FixturePath;
using surf_test::ReadBytes;
using surf_test::ScratchDir;
using ::testing::HasSubstr;

// Copies the four bytes out rather than casting the pointer, because a field may start at an
// offset that is not aligned for a 32-bit read. The value comes out in the host's byte order, and
// nothing checks the range: at + 4 must not exceed the size of b.
std::int32_t I32At(const std::vector<std::uint8_t>& b, std::size_t at) {
  std::int32_t v;
  std::memcpy(&v, b.data() + at, 4);
  return v;
}

// Counterpart of I32At: overwrites four bytes in place, so the size of the file image never
// changes and only the one field differs.
void PutI32(std::vector<std::uint8_t>& b, std::size_t at, std::int32_t v) { std::memcpy(b.data() + at, &v, 4); }

TEST(SrfLayout, TheExampleSurfaceIsWrittenByteForByte) {
  ScratchDir dir;
  SurfFile surface(1, 2, 2, 7, nullptr);
  surf_test::BuildExample(surface);
  ASSERT_TRUE(surface.SaveToSrfFile(dir.File("example.srf").c_str())) << surface.LastError();
  const auto written = ReadBytes(dir.File("example.srf"));
  ASSERT_EQ(written.size(), 1512u);
  // The arrays come first after the 252-byte header, then the block table, then the layer table.
  // Four block records of 156 bytes from 660 end at 660 + 624 = 1284, where the layer table
  // starts; its one record fills the remaining 228 bytes up to 1512.
  EXPECT_EQ(I32At(written, 140), 1284);        // lrs
  EXPECT_EQ(I32At(written, 1284 + 144), 660);  // the layer's blks
  EXPECT_EQ(written, ReadBytes(FixturePath("example.srf")));
}

TEST(SrfLayout, ASurfaceWithoutLayersIsAHeaderAlone) {
  ScratchDir dir;
  SurfFile surface(0, 3, 3, 0, nullptr);
  ASSERT_TRUE(surface.SaveToSrfFile(dir.File("empty.srf").c_str()));
  const auto written = ReadBytes(dir.File("empty.srf"));
  ASSERT_EQ(written.size(), 252u);
  // With no layers the table offset is still written, and points at the end of the header, which
  // is also the end of the file. The 3 x 3 grid leaves no bytes behind.
  EXPECT_EQ(I32At(written, 140), 252);
  EXPECT_EQ(written, ReadBytes(FixturePath("empty.srf")));
}

// The writer puts the tables last, so this input has another order than any the writer gives. It
// is read correctly only if each array is found through its stored offset and not by its expected
// position.
TEST(SrfLayout, TheReaderFollowsOffsetsInAnyOrder) {
  srf::Header h;
  std::string error;
  ASSERT_TRUE(srf::ParseSrf(ReadBytes(FixturePath("corpus/tables_first.srf")), h, error)) << error;
  ASSERT_EQ(h.NumLayers(), 1);
  ASSERT_EQ(h.lrs[0].blks.size(), 1u);
  EXPECT_EQ(h.lrs[0].blks[0].NumVertexs(), 3);
  EXPECT_EQ(h.lrs[0].blks[0].indc, (std::vector<std::uint16_t>{0, 2, 1}));
  EXPECT_STREQ(h.Name, "order");
}

// ---- Refusals -----------------------------------------------------------------

// Offsets into example.srf.
constexpr std::size_t kLayer = 1284;
// Block record b of the example starts at 660 + b * 156. Within a record the edits below use +8
// for the vertex count, +12 for the face count, +16 for the vertex offset and +20 for the index
// offset.
constexpr std::size_t kBlock0 = 660;
constexpr std::size_t kBlock3 = 660 + 3 * 156;

// One 32-bit value written over example.srf at byte offset at. The reason is a part of the
// expected error text; a null reason marks an edit that must still load.
struct HostileEdit {
  const char* what;
  std::size_t at;
  std::int32_t value;
  const char* reason;
};

// Each entry breaks one field and leaves the rest valid, so the reason shows which check refused
// it. For instance, a block table moved to 1500 would need 1500 + 4 * 156 = 2124 bytes of a
// 1512-byte file, and a layer offset of 1512 leaves no room for even one record.
const HostileEdit kHostileEdits[] = {
    {"wrong signature", 0, 1234568, "signature"},
    {"version 101", 4, 101, "version 101"},
    {"negative layer count", 136, -1, "negative layer count"},
    {"layer count beyond the file", 136, 7, "layer table"},
    {"huge layer count", 136, 0x7fffffff, "layer table"},
    {"negative layer offset", 140, -4, "layer table"},
    {"layer offset past the end", 140, 1512, "layer table"},
    {"negative column count", kLayer + 4, -2, "negative block count"},
    {"columns times rows overflowing 32 bits", kLayer + 4, 65536, "block table"},
    {"rows beyond the file", kLayer + 8, 1000, "block table"},
    {"block table past the end", kLayer + 144, 1500, "block table"},
    {"negative block table offset", kLayer + 144, -156, "block table"},
    {"negative vertex count", kBlock0 + 8, -3, "negative vertex"},
    {"negative face count", kBlock0 + 12, -1, "negative vertex or face"},
    {"vertex count beyond the file", kBlock0 + 8, 0x10000000, "vertices lie outside"},
    {"face count beyond the file", kBlock3 + 12, 1000, "indices lie outside"},
    {"vertex offset past the end", kBlock3 + 16, 1500, "vertices lie outside"},
    {"negative index offset", kBlock0 + 20, -6, "indices lie outside"},
    {"fewer vertices than the indices name", kBlock0 + 8, 2, "names no vertex"},
    {"every block reading the same arrays", kBlock3 + 16, 252, nullptr},
};

// Each edit is tried twice: on ParseSrf directly, then through a file and SurfFile. The SurfFile
// is built anew for each edit from a two-layer file, so a failed load that replaced anything would
// show as a change from that known state.
TEST(SrfRefusals, EveryHostileEditIsRefusedAndTheSurfaceKept) {
  ScratchDir dir;
  const auto example = ReadBytes(FixturePath("example.srf"));
  for (const HostileEdit& edit : kHostileEdits) {
    SCOPED_TRACE(edit.what);
    auto bytes = example;
    PutI32(bytes, edit.at, edit.value);
    srf::Header h;
    std::string error;
    if (edit.reason != nullptr) {
      EXPECT_FALSE(srf::ParseSrf(bytes, h, error));
      EXPECT_THAT(error, HasSubstr(edit.reason));
    }
    // Through SurfFile: the surface loaded before stays as it was.
    SurfFile surface(FixturePath("corpus/two_layers.srf").c_str(), nullptr);
    ASSERT_EQ(surface.GetNumLayers(), 2);
    const std::string file = dir.File("hostile.srf");
    surf_test::WriteBytes(file, bytes);
    if (edit.reason == nullptr) {
      // Shared arrays read more than the file holds only when many blocks
      // share them; one shared array fits and is read.
      EXPECT_TRUE(surface.LoadFromFile(file.c_str())) << surface.LastError();
      continue;
    }
    EXPECT_FALSE(surface.LoadFromFile(file.c_str()));
    EXPECT_THAT(surface.LastError(), HasSubstr(edit.reason));
    // The edited example has one layer, so a count of 2, the texture name and the 1 x 2 grid
    // together show that the earlier surface is still there in full.
    EXPECT_EQ(surface.GetNumLayers(), 2);
    EXPECT_STREQ(surface.GetLayerTexture(1), "b.bmp");
    EXPECT_EQ(surface.GetLayerNumCols(0), 1);
    EXPECT_EQ(surface.GetLayerNumRows(0), 2);
  }
}

TEST(SrfRefusals, OverlappingArraysCannotReadMoreThanTheFile) {
  // Many blocks whose vertex arrays all start at the same place: a small
  // file that would otherwise ask for many times its size.
  srf::Header h;
  h.lrs.resize(1);
  h.lrs[0].NumCols = 64;
  h.lrs[0].NumRows = 1;
  h.lrs[0].blks.resize(64);
  h.lrs[0].blks[0].vrtx.resize(1000);
  std::vector<std::uint8_t> bytes;
  std::string error;
  ASSERT_TRUE(srf::FormatSrf(h, bytes, error));
  // Follows the same chain as the reader: the header's field at 140 gives the layer table, and the
  // field at +144 of the first layer record gives the block table.
  const std::size_t table = I32At(bytes, static_cast<std::size_t>(I32At(bytes, 140)) + 144);
  // Block 0 already owns the 1000 vertices at 252, right after the header. Pointing the other 63
  // blocks there makes the file claim 64 * 1000 = 64,000 vertices while it stores 1000. Each range
  // lies inside the file when taken alone, so only a running total can refuse it.
  for (std::size_t b = 1; b < 64; ++b) {
    PutI32(bytes, table + b * 156 + 8, 1000);
    PutI32(bytes, table + b * 156 + 16, 252);
  }
  srf::Header out;
  EXPECT_FALSE(srf::ParseSrf(bytes, out, error));
  EXPECT_THAT(error, HasSubstr("more data than the file holds"));
}

TEST(SrfRefusals, EveryTruncationIsRefused) {
  for (const char* name : {"example.srf", "corpus/two_layers.srf", "empty.srf"}) {
    const auto bytes = ReadBytes(FixturePath(name));
    // Stops one byte short of the full size, since the whole file is valid. Every shorter length
    // must fail, which also means that the last byte of each of these files is needed.
    for (std::size_t size = 0; size < bytes.size(); ++size) {
      SCOPED_TRACE(std::string(name) + " cut to " + std::to_string(size));
      srf::Header h;
      // A marker value: if it is still there after the failure, ParseSrf has not overwritten the
      // caller's header with a partly read one.
      h.Type = 99;
      std::string error;
      EXPECT_FALSE(srf::ParseSrf(std::span(bytes.data(), size), h, error));
      EXPECT_FALSE(error.empty());
      EXPECT_EQ(h.Type, 99);
    }
  }
}

TEST(SrfRefusals, ATruncatedFileLeavesTheLoadedSurface) {
  ScratchDir dir;
  const auto bytes = ReadBytes(FixturePath("example.srf"));
  SurfFile surface(FixturePath("corpus/two_layers.srf").c_str(), nullptr);
  const std::string file = dir.File("cut.srf");
  // The cuts are an empty file, one inside the header, one a byte short of the 252-byte header,
  // one inside the block table (660 to 1284) and one a byte short of the whole. The same surface
  // goes through all of them, so it must survive repeated failures.
  for (std::size_t size : {std::size_t{0}, std::size_t{100}, std::size_t{251}, std::size_t{700}, std::size_t{1511}}) {
    surf_test::WriteBytes(file, std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + long(size)));
    EXPECT_FALSE(surface.LoadFromFile(file.c_str())) << size;
    EXPECT_EQ(surface.GetNumLayers(), 2);
  }
}

TEST(SrfRefusals, TextFieldsWithoutTerminatorEndInsideTheirFields) {
  auto bytes = ReadBytes(FixturePath("example.srf"));
  std::memset(bytes.data() + 8, 'N', 32);         // Name
  std::memset(bytes.data() + 40, 'B', 96);        // BlockName
  // The three fills cover their fields exactly, up to the byte before the next field, so no zero
  // byte is left to end the text. The reader has to end it in the field's last byte, which is why
  // 31, 95 and 127 characters remain of 32, 96 and 128.
  std::memset(bytes.data() + kLayer + 12, 'T', 128);  // TextureFile
  srf::Header h;
  std::string error;
  ASSERT_TRUE(srf::ParseSrf(bytes, h, error)) << error;
  EXPECT_EQ(std::string(h.Name), std::string(31, 'N'));
  EXPECT_EQ(std::string(h.BlockName), std::string(95, 'B'));
  EXPECT_EQ(std::string(h.lrs[0].TextureFile), std::string(127, 'T'));
}

TEST(SrfRefusals, OnlyRegularFilesAreRead) {
  ScratchDir dir;
  SurfFile surface(FixturePath("example.srf").c_str(), nullptr);
  ASSERT_EQ(surface.GetNumLayers(), 1);
  EXPECT_FALSE(surface.LoadFromFile(dir.path().c_str()));
  EXPECT_THAT(surface.LastError(), HasSubstr("is not a regular file"));
  const std::string fifo = dir.File("pipe.srf");
  // Opening a pipe for reading normally blocks until some process opens it for writing. No process
  // does so here, so a plain blocking open would hang the test rather than fail it.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  EXPECT_FALSE(surface.LoadFromFile(fifo.c_str()));  // without waiting for a writer
  EXPECT_THAT(surface.LastError(), HasSubstr("is not a regular file"));
  EXPECT_FALSE(surface.LoadFromFile("/dev/null"));
  EXPECT_FALSE(surface.LoadFromFile(dir.File("missing.srf").c_str()));
  EXPECT_THAT(surface.LastError(), HasSubstr("cannot open"));
  // None of the five failed loads, whatever the cause, has disturbed the surface loaded at the
  // start.
  EXPECT_EQ(surface.GetNumLayers(), 1);
}

}  // namespace
