// The text encoding: how it is spelled, and how damage is refused.
#include "xfile_test_support.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <string>
#include <vector>

namespace xfile {
namespace {

using test::SceneOfText;
using test::TextFile;

// The body of a mesh: three vertices, then one face with three corners.
constexpr const char* kTriangle = "3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3;0,1,2;;";

TEST(TextReader, ReadsCommentsGuidsNumbersAndStrings) {
  auto document = ParseDocument(TextFile(
      "# comment\n"
      "Thing Named { <01234567-89AB-cdef-0123-456789abcdef> // the object's class id\n"
      "  -12; +3; 1.5e2; .25; -0.5E-1; \"a;b,c {}\"; \"C:\\\\maps\\\\\";\n"
      "}\n"));
  ASSERT_TRUE(document.ok()) << document.error().message;
  ASSERT_EQ(document->objects.size(), 1u);
  const DataObject& thing = *document->objects[0];
  EXPECT_EQ(thing.templateName, "Thing");
  EXPECT_EQ(thing.name, "Named");
  ASSERT_TRUE(thing.guid.has_value());
  // The id mixes upper and lower case in the file, but is printed in lower case.
  EXPECT_EQ(thing.guid->ToString(), "01234567-89ab-cdef-0123-456789abcdef");
  ASSERT_EQ(thing.values.size(), 7u);
  EXPECT_EQ(std::get<std::int64_t>(thing.values[0]), -12);
  EXPECT_EQ(std::get<std::int64_t>(thing.values[1]), 3);
  // A point or an exponent makes a value a double even when it is whole: 1.5e2 is the double 150,
  // while -12 and +3 above are integers.
  EXPECT_EQ(std::get<double>(thing.values[2]), 150.0);
  EXPECT_EQ(std::get<double>(thing.values[3]), 0.25);
  EXPECT_EQ(std::get<double>(thing.values[4]), -0.05);
  EXPECT_EQ(thing.Text(std::get<StringIndex>(thing.values[5])), "a;b,c {}");
  // The file holds two backslashes in each place, and both must survive. The string also has to
  // end at the quote right after the last one.
  EXPECT_EQ(thing.Text(std::get<StringIndex>(thing.values[6])), "C:\\\\maps\\\\");  // no escapes
}

// Short numbers are worked out while they are scanned, long ones by
// from_chars; either way each must be the value from_chars gives.
TEST(TextReader, ReadsEveryNumberAsFromCharsDoes) {
  // The lengths sit around 15 digits, where the quick path has to hand over. 9007199254740993 is
  // 2^53 + 1, which a double cannot hold, so an integer read by way of a double would come out
  // wrong. The others reach the lowest 64-bit integer and the smallest and largest doubles.
  const std::vector<std::string> spellings = {
      "0", "-0", "7", "00012", "+3", "123456789012345", "1234567890123456", "9007199254740993",
      "-9223372036854775808", "0.0", "-0.0", ".5", "-.5", "1.", "+3.25", "0.1", "0.30000000000000004",
      "3.14159265358979", "3.141592653589793", "0.000000000000001", "0.0000000000000001", "999999999999999.9",
      "-0.123456", "123456.789012", "1e10", "-2.5E-3", "1.e5", "4.9e-324", "1.7976931348623157e308"};
  std::string body = "T {";
  for (const std::string& spelled : spellings) body += " " + spelled + ";";
  auto document = ParseDocument(TextFile(body + " }"));
  ASSERT_TRUE(document.ok()) << document.error().message;
  const DataObject& thing = *document->objects[0];
  ASSERT_EQ(thing.values.size(), spellings.size());
  for (std::size_t i = 0; i < spellings.size(); ++i) {
    const std::string& spelled = spellings[i];
    // from_chars does not accept a leading plus sign, though the reader does, so it is skipped
    // here.
    const char* first = spelled.data() + (spelled[0] == '+' ? 1 : 0);
    const char* last = spelled.data() + spelled.size();
    if (spelled.find_first_of(".eE") == std::string::npos) {
      std::int64_t expected = 0;
      // The end pointer shows that from_chars used the whole spelling, so the expected value is
      // not that of a mere prefix.
      ASSERT_EQ(std::from_chars(first, last, expected).ptr, last) << spelled;
      ASSERT_TRUE(std::holds_alternative<std::int64_t>(thing.values[i])) << spelled;
      EXPECT_EQ(std::get<std::int64_t>(thing.values[i]), expected) << spelled;
    } else {
      double expected = 0;
      ASSERT_EQ(std::from_chars(first, last, expected).ptr, last) << spelled;
      ASSERT_TRUE(std::holds_alternative<double>(thing.values[i])) << spelled;
      const double read = std::get<double>(thing.values[i]);
      EXPECT_EQ(read, expected) << spelled;
      // -0.0 and 0.0 compare equal, so the sign has to be checked apart from the value.
      EXPECT_EQ(std::signbit(read), std::signbit(expected)) << spelled;
    }
  }
}

TEST(TextReader, SkipsTemplateDeclarationsWithRestrictions) {
  auto document = ParseDocument(TextFile(
      "template Open { <3d82ab46-62da-11cf-ab39-0020af71e433> [...] }\n"
      "TEMPLATE Restricted { <f6f23f42-7686-11cf-8f52-0040333594a3> DWORD n; array FLOAT v[n]; "
      "[Material <3d82ab4d-62da-11cf-ab39-0020af71e433>, TextureFilename] }\n"
      "Header { 1; 0; 1; }\n"));
  ASSERT_TRUE(document.ok()) << document.error().message;
  // Declarations land in templates and not among the objects, and the keyword is recognised in
  // capitals too. The reader must find the end of the bracketed restrictions, or Header would be
  // swallowed.
  ASSERT_EQ(document->templates.size(), 2u);
  EXPECT_EQ(document->templates[1].name, "Restricted");
  ASSERT_EQ(document->objects.size(), 1u);
  EXPECT_EQ(document->objects[0]->templateName, "Header");
}

TEST(TextReader, ResolvesReferencesByNameAndByGuid) {
  auto document = ParseDocument(TextFile(
      "Target Named { 1; }\n"
      "Target { <11111111-2222-3333-4444-555555555555> 2; }\n"
      "User { { Named } { <11111111-2222-3333-4444-555555555555> } Inner Child { 3; } }\n"));
  ASSERT_TRUE(document.ok()) << document.error().message;
  const DataObject& user = *document->objects[2];
  // References and nested objects share one list, in the order they stand in the file.
  ASSERT_EQ(user.children.size(), 3u);
  EXPECT_TRUE(user.children[0].IsReference());
  // Addresses are compared, not contents: a reference leads to the very object in the document.
  // The second target has no name, so only its class id can find it.
  EXPECT_EQ(&user.children[0].Object(), document->objects[0].get());
  EXPECT_EQ(&user.children[1].Object(), document->objects[1].get());
  EXPECT_FALSE(user.children[2].IsReference());
  EXPECT_EQ(user.children[2].Object().name, "Child");
}

TEST(TextReader, NamesMayHoldDashesDotsAndHighBytes) {
  // The space after \xFC ends the escape in the C++ literal. The byte is not ASCII and must come
  // back unchanged in the name.
  auto scene = SceneOfText(std::string("Frame Bip01-L.Foot\xFC { Mesh m-1 { ") + kTriangle + " } }");
  ASSERT_TRUE(scene.ok()) << scene.error().message;
  EXPECT_EQ(scene->roots[0].name, "Bip01-L.Foot\xFC");
  EXPECT_EQ(scene->meshes[0].name, "m-1");
}

TEST(TextReader, EmptyBodyIsAnEmptyDocument) {
  auto document = ParseDocument(TextFile("  \r\n// nothing here\n"));
  // A header followed by nothing but blanks and comments is valid and not an error.
  ASSERT_TRUE(document.ok());
  EXPECT_TRUE(document->objects.empty());
}

struct Damaged {
  const char* what;
  std::string bytes;
  const char* message;  // a part of the error message
};

class DamagedFile : public ::testing::TestWithParam<Damaged> {};

TEST_P(DamagedFile, IsABadFileWithAMessage) {
  const Damaged& c = GetParam();
  // The bytes are parsed just as given, with no header put in front, so that the header itself can
  // be among the damaged parts.
  auto document = ParseDocument(test::Bytes(c.bytes));
  ASSERT_FALSE(document.ok()) << c.what;
  EXPECT_EQ(document.error().kind, ErrorKind::BadFile) << c.what;
  EXPECT_NE(document.error().message.find(c.message), std::string::npos) << c.what << ": " << document.error().message;
}

const std::string kText = "xof 0302txt 0032\n";

// Strings the pieces together without a separator; a count of zero or less gives an empty string.
std::string Repeat(const std::string& text, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += text;
  return out;
}

INSTANTIATE_TEST_SUITE_P(
    Text, DamagedFile,
    ::testing::Values(
        Damaged{"empty", "", "shorter than a .x header"},
        Damaged{"short header", "xof 0302txt", "shorter than a .x header"},
        Damaged{"bad magic", "xop 0302txt 0032", "does not start with"},
        Damaged{"bad version", "xof 03a2txt 0032", "version"},
        Damaged{"bad encoding", "xof 0302zip 0032", "unknown encoding"},
        Damaged{"bad float size", "xof 0302txt 0016", "unknown float size"},
        Damaged{"unclosed object", kText + "Mesh { 3;", "not closed"},
        Damaged{"unclosed template", kText + "template T { <3d82ab46-62da-11cf-ab39-0020af71e433> DWORD a;",
                "not closed"},
        Damaged{"unclosed string", kText + "T { \"abc; }", "closing quote"},
        Damaged{"bad guid", kText + "T { <1234-5678> }", "malformed class id"},
        Damaged{"unclosed guid", kText + "T { <1234", "opens no class id"},
        Damaged{"stray brace", kText + "}", "expected"},
        Damaged{"number at top level", kText + "12;", "expected"},
        Damaged{"object without brace", kText + "Mesh Named 3;", "'{' expected"},
        Damaged{"integer overflow", kText + "T { 99999999999999999999; }", "out of range"},
        Damaged{"real overflow", kText + "T { 1e999; }", "out of range"},
        Damaged{"stray character", kText + "T { 1; @ }", "unexpected character '@'"},
        Damaged{"control byte", kText + "T { \x7f }", "0x7F"},
        Damaged{"reference to nothing", kText + "T { { Missing } }", "unknown object 'Missing'"},
        Damaged{"empty reference", kText + "T { { } }", "without a name"},
        Damaged{"unclosed reference", kText + "T { { A B } }", "'}' expected"},
        Damaged{"too deep", kText + Repeat("A {", 200), "nested too deeply"},
        Damaged{"line of the error", kText + "T {\n1;\n\n@", "line 5"}));

}  // namespace
}  // namespace xfile
