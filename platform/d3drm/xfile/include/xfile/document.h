// The parsed form of a .x file: a tree of data objects.
//
// A .x file holds template declarations (which say how data objects are laid
// out) and data objects (instances of templates). The reader keeps the
// declarations only as names and class ids; it does not need them, because
// every data object is read in a form that does not depend on its template:
//
//   - `values` holds the object's own members in file order, flattened: a
//     Mesh's vertex count, then every coordinate, then the face count, the
//     first face's vertex count, its indices, ... Separators (',' and ';')
//     carry no meaning beyond that order and are dropped.
//   - `children` holds the nested data objects and the references to objects
//     defined elsewhere ({ name }), in file order, each reference resolved to
//     the object it names.
//
// What the members mean is the business of the layer above (scene.h), which
// knows the standard templates.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace xfile {

// A class id: a template's or an object's GUID.
struct Guid {
  std::uint32_t data1 = 0;
  std::uint16_t data2 = 0;
  std::uint16_t data3 = 0;
  std::array<std::uint8_t, 8> data4{};

  friend bool operator==(const Guid&, const Guid&) = default;
  // The registry form without braces: "3d82ab44-62da-11cf-ab39-0020af71e433".
  std::string ToString() const;
};

enum class Encoding { Text, Binary };

// The 16-byte header: "xof 0302txt 0032".
struct FileHeader {
  int majorVersion = 3;
  int minorVersion = 2;
  Encoding encoding = Encoding::Text;
  bool compressed = false;  // "tzip" or "bzip": MSZIP blocks follow the header
  int floatBits = 32;       // the width of each float in a binary float list
};

// One member value. Integers are what the file wrote as integers (binary
// integer lists, text numbers without a point or exponent); reals are the
// other numbers; strings are quoted text, kept byte for byte in the owning
// object's `strings` (so that a value stays 16 bytes: models are mostly
// numbers, and a large one holds millions of them).
struct StringIndex {
  std::uint32_t index = 0;
  friend bool operator==(const StringIndex&, const StringIndex&) = default;
};
using Value = std::variant<std::int64_t, double, StringIndex>;

struct DataObject;

// A nested object (owned) or a reference to an object elsewhere.
struct DataChild {
  std::unique_ptr<DataObject> owned;  // set for a nested object
  const DataObject* target = nullptr;  // set for a reference once resolved

  // What a reference names; both empty for a nested object.
  std::string referenceName;
  std::optional<Guid> referenceGuid;

  bool IsReference() const { return owned == nullptr; }
  // The object itself, wherever it lives.
  const DataObject& Object() const;
};

struct DataObject {
  std::string templateName;   // "Mesh", "Frame", ...
  std::string name;           // empty when the object has none
  std::optional<Guid> guid;   // the object's own class id, if it gives one
  std::vector<Value> values;
  std::vector<std::string> strings;  // the text of the String values
  std::vector<DataChild> children;

  // The text of a String value.
  const std::string& Text(StringIndex string) const { return strings[string.index]; }
};

inline const DataObject& DataChild::Object() const { return owned ? *owned : *target; }

// A template declaration, as much of it as the reader keeps.
struct TemplateDeclaration {
  std::string name;
  std::optional<Guid> guid;
};

// The most memory, in bytes, that reading one file may build (ReadLimits).
inline constexpr std::size_t kMaxBuiltBytes = std::size_t{1} << 30;

struct Document {
  FileHeader header;
  std::vector<TemplateDeclaration> templates;
  std::vector<std::unique_ptr<DataObject>> objects;  // the top-level data objects
  // What the reader's budget leaves for building the scene of this document
  // (ExtractScene); a document put together by hand may build up to the cap.
  std::size_t budgetLeft = kMaxBuiltBytes;
};

}  // namespace xfile
