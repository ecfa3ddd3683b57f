// The binary encoding: tokens, records, and counts that lie.
#include "xfile_test_support.h"

#include <gtest/gtest.h>

#include <cstring>

namespace xfile {
namespace {

// Spells binary tokens.
class BinaryFile {
 public:
  // Exactly 16 bytes are taken from the header, without its terminating zero, so a header passed
  // in must hold at least 16 characters.
  explicit BinaryFile(const char* header = "xof 0303bin 0032") : bytes_(header, header + 16) {}

  // The code is copied as it lies in memory, so the low byte comes first on a little-endian
  // machine. ReadsAGuidRecord spells its closing token by hand as 11, 0 and relies on the same
  // order.
  BinaryFile& Token(std::uint16_t code) {
    Append(&code, 2);
    return *this;
  }
  BinaryFile& Dword(std::uint32_t value) {
    Append(&value, 4);
    return *this;
  }
  // A name is token 1, a DWORD length and the bare characters, with no terminator and no padding.
  BinaryFile& Name(const std::string& text) {
    Token(1).Dword(static_cast<std::uint32_t>(text.size()));
    Append(text.data(), text.size());
    return *this;
  }
  // Laid out like a name but under token 2, and followed by token 20, which a name does not have.
  BinaryFile& String(const std::string& text) {
    Token(2).Dword(static_cast<std::uint32_t>(text.size()));
    Append(text.data(), text.size());
    return Token(20);
  }
  // The count is taken from the list itself, so it is truthful here. The lying counts further down
  // are spelled with Token and Dword instead.
  BinaryFile& Integers(std::initializer_list<std::uint32_t> values) {
    Token(6).Dword(static_cast<std::uint32_t>(values.size()));
    for (auto v : values) Dword(v);
    return *this;
  }
  // Elements are written as 4-byte floats whatever the header says, so this fits only files whose
  // header ends in 0032.
  BinaryFile& Floats(std::initializer_list<float> values) {
    Token(7).Dword(static_cast<std::uint32_t>(values.size()));
    for (float v : values) Append(&v, 4);
    return *this;
  }
  // An empty name is left out altogether rather than written as a name of length zero. Token 10
  // opens the body, and Close must follow once for each Open unless the test wants an unclosed
  // object.
  BinaryFile& Open(const std::string& templateName, const std::string& name = "") {
    Name(templateName);
    if (!name.empty()) Name(name);
    return Token(10);
  }
  BinaryFile& Close() { return Token(11); }

  Result<Document> Parse() const { return ParseDocument(bytes_); }
  const std::vector<std::uint8_t>& bytes() const { return bytes_; }

 private:
  void Append(const void* data, std::size_t size) {
    const auto* p = static_cast<const std::uint8_t*>(data);
    bytes_.insert(bytes_.end(), p, p + size);
  }
  std::vector<std::uint8_t> bytes_;
};

// One mesh in the order the format wants it: a vertex count of 3, nine coordinates, then a face
// count of 1, a corner count of 3 and the indices 0, 1, 2. The last five integers share one list,
// so the reader has to accept a list that spans several members.
BinaryFile Triangle() {
  BinaryFile file;
  file.Open("Mesh", "Tri").Integers({3}).Floats({0, 0, 0, 1, 0, 0, 0, 1, 0}).Integers({1, 3, 0, 1, 2}).Close();
  return file;
}

TEST(BinaryReader, ReadsListsStringsAndSingleIntegers) {
  BinaryFile file;
  file.Open("Thing").Token(3).Dword(0xFFFFFFFFu).String("text").Integers({}).Floats({2.5f}).Close();
  auto document = file.Parse();
  ASSERT_TRUE(document.ok()) << document.error().message;
  const DataObject& thing = *document->objects[0];
  // Five items were written after the opening brace, counting the separator, but only three are
  // values: the empty integer list and the separator add nothing.
  ASSERT_EQ(thing.values.size(), 3u);
  EXPECT_EQ(std::get<std::int64_t>(thing.values[0]), 0xFFFFFFFFll);  // DWORDs are unsigned
  EXPECT_EQ(thing.Text(std::get<StringIndex>(thing.values[1])), "text");
  EXPECT_EQ(std::get<double>(thing.values[2]), 2.5);
}

TEST(BinaryReader, ReadsAMeshAndAReference) {
  BinaryFile file = Triangle();
  // The inner 10, name, 11 is a reference: braces around a bare name, with no template name before
  // them. It appends to the file that already holds the mesh, so "Tri" is declared before it is
  // referred to.
  file.Open("Frame", "F").Token(10).Name("Tri").Token(11).Close();
  auto document = file.Parse();
  ASSERT_TRUE(document.ok()) << document.error().message;
  auto scene = ExtractScene(*document);
  ASSERT_TRUE(scene.ok()) << scene.error().message;
  // The top-level mesh becomes a root of its own, and the frame is the second root, in file order.
  ASSERT_EQ(scene->roots.size(), 2u);
  EXPECT_TRUE(scene->roots[0].bareMesh);
  EXPECT_EQ(scene->roots[1].meshes, (std::vector<std::size_t>{0}));  // the same mesh, not a copy
  EXPECT_EQ(scene->meshes[0].faces[0], (Polygon{0, 1, 2}));
}

// A list is taken whole where it holds member values; it must count and
// charge them as its values given one at a time would be.
TEST(BinaryReader, ListsMeetTheLimitsAsTheirValuesOneByOne) {
  BinaryFile listed;
  listed.Open("Thing").Integers({1, 2, 3, 4, 5}).Floats({0.5f, 1.5f, 2.5f}).Integers({6, 7}).Close();
  BinaryFile single;
  single.Open("Thing");
  // Token 3 carries one integer without a count, so these five values take five tokens where the
  // listed file takes one.
  for (std::uint32_t v : {1, 2, 3, 4, 5}) single.Token(3).Dword(v);
  // Single floats are spelled as lists of one, so the float limits are still met one value at a
  // time.
  for (float v : {0.5f, 1.5f, 2.5f}) single.Floats({v});
  for (std::uint32_t v : {6, 7}) single.Token(3).Dword(v);
  single.Close();

  // The message without its " at byte N": the two files lay their tokens
  // out differently.
  const auto outcome = [](const BinaryFile& file, const ReadLimits& limits) {
    auto document = ParseDocument(file.bytes(), limits);
    if (document.ok()) return std::string("ok ") + std::to_string(document->objects[0]->values.size());
    const std::string& message = document.error().message;
    // If the message names no byte, find gives npos and substr keeps the whole text.
    return message.substr(0, message.find(" at byte"));
  };
  auto whole = ParseDocument(listed.bytes());
  ASSERT_TRUE(whole.ok()) << whole.error().message;
  // Without limits both spellings must build the same ten values. Otherwise equal outcomes below
  // would prove little.
  EXPECT_EQ(whole->objects[0]->values, ParseDocument(single.bytes())->objects[0]->values);

  // The object holds 5 + 3 + 2 = 10 values, so 0 to 9 must fail, 10 just fits and 11 leaves one to
  // spare.
  for (std::size_t maxValues = 0; maxValues <= 11; ++maxValues) {
    const ReadLimits limits{.maxValues = maxValues};
    EXPECT_EQ(outcome(listed, limits), outcome(single, limits)) << "maxValues " << maxValues;
  }
  // Budgets from too small for the object to more than enough, with the
  // value count capped too, so that both limits meet inside the lists.
  for (std::size_t budget = 0; budget <= sizeof(DataObject) + 16 * sizeof(Value); budget += 8) {
    // A cap of 4 falls inside the first list, 6 inside the float list, and 10 is just enough for
    // all values, which leaves the budget alone to decide.
    for (std::size_t maxValues : {4, 6, 10}) {
      // A rate of zero with equal minimum and maximum pins the budget to one number. The two files
      // differ in length, so a budget that grew with the input would differ between them.
      const ReadLimits limits{
          .maxValues = maxValues, .builtBytesPerInputByte = 0, .minBuiltBytes = budget, .maxBuiltBytes = budget};
      EXPECT_EQ(outcome(listed, limits), outcome(single, limits)) << "budget " << budget << ", maxValues " << maxValues;
    }
  }
  // Where both limits stop the same value, the value count speaks: the
  // budget holds the object (as the parser charges it) and four values.
  const std::size_t fourValues = sizeof(std::unique_ptr<DataObject>) + sizeof(DataObject) + 5 + 4 * sizeof(Value);
  // The 5 in the sum is the length of the name "Thing". With both limits set to four values, the
  // fifth breaks both at once.
  const ReadLimits tie{.maxValues = 4, .builtBytesPerInputByte = 0, .minBuiltBytes = fourValues,
                       .maxBuiltBytes = fourValues};
  EXPECT_EQ(outcome(listed, tie), "more values than the reader accepts");
  // Raising only the count to 5 lets the fifth value past that limit, so the unchanged budget must
  // now be the one that stops it.
  EXPECT_EQ(outcome(listed, {.maxValues = 5, .builtBytesPerInputByte = 0, .minBuiltBytes = fourValues,
                             .maxBuiltBytes = fourValues}),
            "the file builds more than the reader accepts for a file of its size");
}

TEST(BinaryReader, ReadsAGuidRecord) {
  // A GUID record is a DWORD, two WORDs and eight bytes.
  std::vector<std::uint8_t> bytes = BinaryFile().Open("Thing").Token(5).Dword(0x3d82ab44).Dword(0x11cf62da).bytes();
  // The second DWORD above stands for the two WORDs: 0x11cf62da is stored as da 62 cf 11, which
  // reads back as 62da and then 11cf. These eight bytes follow in file order.
  for (std::uint8_t b : {0xab, 0x39, 0x00, 0x20, 0xaf, 0x71, 0xe4, 0x33}) bytes.push_back(b);
  bytes.push_back(11);  // '}'
  bytes.push_back(0);
  auto document = ParseDocument(bytes);
  ASSERT_TRUE(document.ok()) << document.error().message;
  ASSERT_TRUE(document->objects[0]->guid.has_value());
  EXPECT_EQ(document->objects[0]->guid->ToString(), "3d82ab44-62da-11cf-ab39-0020af71e433");
}

// One malformed file: what names it in failure output, and message is a part of the error text
// expected, not the whole of it.
struct Lie {
  const char* what;
  std::vector<std::uint8_t> bytes;
  const char* message;
};

class LyingBinaryFile : public ::testing::TestWithParam<Lie> {};

TEST_P(LyingBinaryFile, IsRefusedBeforeAnythingIsAllocated) {
  const Lie& c = GetParam();
  auto document = ParseDocument(c.bytes);
  ASSERT_FALSE(document.ok()) << c.what;
  EXPECT_EQ(document.error().kind, ErrorKind::BadFile);
  EXPECT_NE(document.error().message.find(c.message), std::string::npos) << c.what << ": " << document.error().message;
}

// Drops bytes from the end of its own copy. The drop must not exceed the size, as the unsigned
// subtraction would wrap to a huge length.
std::vector<std::uint8_t> Cut(std::vector<std::uint8_t> bytes, std::size_t drop) {
  bytes.resize(bytes.size() - drop);
  return bytes;
}

// Most cases claim more than follows. 0x40000000 integers of 4 bytes make 2^32 bytes, a product
// that wraps to 0 in 32 bits. Two 64-bit floats need 16 bytes where only 8 follow, which would
// pass if they were counted as 32-bit. Cutting 2 bytes leaves half a count, and cutting 1 leaves
// half a token. The class id has 4 of its 16 bytes.
INSTANTIATE_TEST_SUITE_P(
    Binary, LyingBinaryFile,
    ::testing::Values(
        Lie{"huge integer list", BinaryFile().Open("T").Token(6).Dword(0x40000000u).Dword(1).bytes(),
            "longer than the rest of the file"},
        Lie{"huge float list", BinaryFile().Open("T").Token(7).Dword(0xFFFFFFFFu).bytes(),
            "longer than the rest of the file"},
        Lie{"huge name", BinaryFile().Token(1).Dword(0x7FFFFFFFu).bytes(), "longer than the rest"},
        Lie{"huge string", BinaryFile().Open("T").Token(2).Dword(100).bytes(), "longer than the rest"},
        Lie{"truncated count", Cut(BinaryFile().Open("T").Token(6).Dword(1).bytes(), 2), "truncated integer list"},
        Lie{"odd trailing byte", Cut(BinaryFile().Open("T").Close().bytes(), 1), "truncated token"},
        Lie{"truncated guid", BinaryFile().Open("T").Token(5).Dword(1).bytes(), "truncated class id"},
        Lie{"unknown token", BinaryFile().Open("T").Token(99).bytes(), "unknown token code 99"},
        Lie{"template inside an object", BinaryFile().Open("T").Token(31).bytes(), "unexpected token"},
        Lie{"unclosed", BinaryFile().Open("T").Integers({1}).bytes(), "not closed"},
        Lie{"64-bit floats counted as 32", BinaryFile("xof 0303bin 0064").Open("T").Token(7).Dword(2).Dword(0).Dword(0).bytes(),
            "longer than the rest"}));

}  // namespace
}  // namespace xfile
