// MSZIP-compressed files ("tzip", "bzip").
#include "xfile_test_support.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <functional>

namespace xfile {
namespace {

// Builds compressed files in memory with zlib and checks that the reader inflates them to the same
// scene as the plain text. A generated triangle strip serves as the body, is packed block by block
// behind a header and a declared size, and goes to ParseDocument either intact or after one
// deliberate change. The damage cases write to fixed offsets, so they depend on the exact layout
// that the packing function produces. Sizes are stored low byte first.
void PutWord(std::vector<std::uint8_t>& out, std::size_t value) {
  out.push_back(static_cast<std::uint8_t>(value));
  out.push_back(static_cast<std::uint8_t>(value >> 8));
}

void PutDword(std::vector<std::uint8_t>& out, std::size_t value) {
  PutWord(out, value & 0xFFFF);
  PutWord(out, value >> 16);
}

// Compresses `body` the way the format does: blocks of raw deflate, each
// primed with the 32 KiB of output before it.
std::vector<std::uint8_t> Mszip(const std::string& header, const std::string& body, std::size_t blockSize) {
  std::vector<std::uint8_t> out(header.begin(), header.end());
  // The declared size covers the 16-byte header as well as the body, although the header itself is
  // stored unpacked.
  PutDword(out, 16 + body.size());
  for (std::size_t start = 0; start < body.size(); start += blockSize) {
    const std::size_t size = std::min(blockSize, body.size() - start);
    z_stream stream{};
    // Negative window bits ask for raw deflate, with no zlib header or checksum, and a window of
    // 32 KiB.
    EXPECT_EQ(deflateInit2(&stream, 9, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY), Z_OK);
    // The first block has no history. With 512-byte blocks the third is primed with 1024 bytes,
    // and later ones with at most the last 32768. The dictionary has to be set before deflate is
    // first called.
    const std::size_t history = std::min<std::size_t>(start, 32768);
    if (history)
      deflateSetDictionary(&stream, reinterpret_cast<const Bytef*>(body.data() + start - history),
                           static_cast<uInt>(history));
    // With room for deflateBound bytes, a single call with Z_FINISH can complete the stream.
    std::vector<std::uint8_t> packed(deflateBound(&stream, size));
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(body.data() + start));
    stream.avail_in = static_cast<uInt>(size);
    stream.next_out = packed.data();
    stream.avail_out = static_cast<uInt>(packed.size());
    EXPECT_EQ(deflate(&stream, Z_FINISH), Z_STREAM_END);
    packed.resize(stream.total_out);
    deflateEnd(&stream);
    PutWord(out, size);
    // The packed size includes the two signature bytes. Both fields are 16 bits wide and PutWord
    // drops what lies above, so neither size may reach 65536.
    PutWord(out, packed.size() + 2);
    out.push_back('C');
    out.push_back('K');
    out.insert(out.end(), packed.begin(), packed.end());
  }
  return out;
}

// Needs at least three vertices. Triangle i joins vertices i, i+1 and i+2, which makes two faces
// fewer than vertices. Commas separate the entries and a semicolon ends each list. The x values
// repeat every seven vertices, so the text packs well.
std::string RepetitiveMesh(int vertices) {
  std::string body = "\nMesh Strip {\n " + std::to_string(vertices) + ";\n";
  for (int i = 0; i < vertices; ++i)
    body += " " + std::to_string(i % 7) + ".000000;0.500000;1.000000;" + (i + 1 < vertices ? ",\n" : ";\n");
  body += " " + std::to_string(vertices - 2) + ";\n";
  for (int i = 0; i + 2 < vertices; ++i)
    body += " 3;" + std::to_string(i) + "," + std::to_string(i + 1) + "," + std::to_string(i + 2) + ";" +
            (i + 3 < vertices ? ",\n" : ";\n");
  return body + "}\n";
}

TEST(CompressedReader, BlocksReachBackIntoEarlierBlocks) {
  const std::string body = RepetitiveMesh(3000);  // about 90 KiB: several 32 KiB windows
  for (std::size_t blockSize : {std::size_t{512}, std::size_t{32768}}) {
    auto plain = ParseDocument(test::Bytes("xof 0302txt 0032" + body));
    auto packed = Mszip("xof 0302tzip0032", body, blockSize);
    // Guards the test itself: blocks packed without history would come out larger, and the reader
    // would not be asked to reach back.
    EXPECT_LT(packed.size(), body.size() / 4) << "the blocks should share history";
    auto document = ParseDocument(packed);
    ASSERT_TRUE(document.ok()) << document.error().message;
    ASSERT_TRUE(plain.ok());
    auto a = ExtractScene(*plain);
    auto b = ExtractScene(*document);
    ASSERT_TRUE(a.ok() && b.ok());
    EXPECT_EQ(b->meshes[0].positions.size(), 3000u);
    EXPECT_EQ(a->meshes, b->meshes);
  }
}

// The change is applied in place to a valid file, and the message is a part of the expected error.
struct Damage {
  const char* what;
  std::function<void(std::vector<std::uint8_t>&)> apply;
  const char* message;
};

class DamagedCompressedFile : public ::testing::TestWithParam<Damage> {};

TEST_P(DamagedCompressedFile, IsABadFile) {
  // Rebuilt for each case, so damage never carries over. The declared size is at offset 16, the
  // first block's inflated size at 20, its packed size at 22, the signature at 24 and the deflate
  // data from 26.
  std::vector<std::uint8_t> bytes = Mszip("xof 0302tzip0032", RepetitiveMesh(200), 1024);
  GetParam().apply(bytes);
  auto document = ParseDocument(bytes);
  ASSERT_FALSE(document.ok()) << GetParam().what;
  EXPECT_EQ(document.error().kind, ErrorKind::BadFile);
  EXPECT_NE(document.error().message.find(GetParam().message), std::string::npos)
      << GetParam().what << ": " << document.error().message;
}

// Overwrites four existing bytes; memcpy allows any offset, aligned or not.
void SetDword(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t value) {
  std::memcpy(bytes.data() + at, &value, 4);
}

// The numbers follow from the layout. A declared size of 1000 is less than the first block's 1024
// bytes. 1 << 20 is 1048576, and less the 16 header bytes that is the 1048560 in the message.
// Three spare bytes cannot hold a block's two size fields. Adding 1 to the low byte of 1024
// declares 1025 bytes, one more than the data gives.
INSTANTIATE_TEST_SUITE_P(
    Mszip, DamagedCompressedFile,
    ::testing::Values(
        Damage{"no size", [](auto& b) { b.resize(18); }, "without its inflated size"},
        Damage{"size below the header", [](auto& b) { SetDword(b, 16, 15); }, "declares less than its header"},
        Damage{"size beyond the limit", [](auto& b) { SetDword(b, 16, 0xFFFFFFFFu); }, "more than the reader accepts"},
        Damage{"size too small", [](auto& b) { SetDword(b, 16, 1000); }, "more than the file declares"},
        Damage{"size too large", [](auto& b) { SetDword(b, 16, 1 << 20); }, "not the 1048560 the file declares"},
        Damage{"no signature", [](auto& b) { b[24] = 'X'; }, "without its \"CK\" signature"},
        Damage{"block past the end", [](auto& b) { b[22] = 0xFF, b[23] = 0xFF; }, "runs past the file"},
        Damage{"truncated block header", [](auto& b) { b.resize(b.size() + 3, 0); }, "truncated compressed block"},
        Damage{"corrupt deflate data", [](auto& b) { std::memset(b.data() + 26, 0xFF, 12); }, "damaged compressed block"},
        Damage{"block that gives less than it declares",
               [](auto& b) { b[20] = static_cast<std::uint8_t>(b[20] + 1); }, "damaged compressed block"}));

TEST(CompressedReader, TheInflatedSizeIsCappedByTheLimit) {
  auto packed = Mszip("xof 0302tzip0032", RepetitiveMesh(200), 1024);
  // The file is valid, so only the lowered limit can refuse it, with the message an oversized
  // declaration gets.
  auto document = ParseDocument(packed, ReadLimits{.maxInflatedBytes = 100});
  ASSERT_FALSE(document.ok());
  EXPECT_NE(document.error().message.find("more than the reader accepts"), std::string::npos);
}

}  // namespace
}  // namespace xfile
