// Reading .x files into a Document.
//
// All four encodings are read: text ("txt "), binary ("bin "), and both of
// them MSZIP-compressed ("tzip", "bzip"), with 32- or 64-bit floats.
// Template declarations are skipped (their names and class ids are kept),
// every data object is read whatever its template, and references are
// resolved by name or class id.
//
// A damaged or hostile file gives a BadFile error and never more: every count
// is checked against the bytes that remain, nesting, the number of objects and
// values and the decompressed size are capped, and each step consumes input,
// so the reader cannot loop. Everything a read builds (the inflated body,
// objects, templates, references, values and strings, then the scene's
// meshes and every placement of them, which is what flattening builds) is
// counted against one budget that grows with the size of the file, so a small
// file cannot make the reader build gigabytes. Running out of memory all the
// same is a BadFile error too, not an exception.
#pragma once

#include <xfile/document.h>
#include <xfile/result.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>

namespace xfile {

struct ReadLimits {
  std::size_t maxFileBytes = std::size_t{256} << 20;      // the file as stored
  std::size_t maxInflatedBytes = std::size_t{256} << 20;  // a compressed file once inflated
  int maxDepth = 128;                                     // data objects inside data objects
  std::size_t maxObjects = std::size_t{1} << 20;          // data objects in the whole file
  std::size_t maxValues = std::size_t{16} << 20;          // member values in the whole file
  // The budget of bytes a read may build: builtBytesPerInputByte for each
  // byte of the file as stored, but at least minBuiltBytes and at most
  // maxBuiltBytes. Real models build a few times their own size.
  std::size_t builtBytesPerInputByte = 64;
  std::size_t minBuiltBytes = std::size_t{16} << 20;
  std::size_t maxBuiltBytes = kMaxBuiltBytes;
};

// Parses the bytes of a whole file, header included.
Result<Document> ParseDocument(std::span<const std::uint8_t> bytes, const ReadLimits& limits = {});

// Reads and parses a file. A file that cannot be opened is FileNotFound.
Result<Document> ReadDocument(const std::filesystem::path& path, const ReadLimits& limits = {});

}  // namespace xfile
