/*
 * Ties the reading stages together, from a path or a byte span to a finished document. The header
 * decides whether the rest is inflated first and which tokenizer reads it; from there on both
 * encodings take the same route. A failure at any stage returns at once with that stage's error.
 */
#include <xfile/reader.h>

#include "binary_tokenizer.h"
#include "file_header.h"
#include "mszip.h"
#include "object_parser.h"
#include "text_tokenizer.h"

#include <fstream>
#include <memory>
#include <system_error>

namespace xfile {
namespace {

// The tokenizer only views `body`, so the caller has to keep those bytes alive until this returns.
Result<Document> ParseBody(const FileHeader& header, std::span<const std::uint8_t> body, const ReadLimits& limits) {
  std::unique_ptr<detail::TokenSource> tokens;
  if (header.encoding == Encoding::Text)
    tokens = std::make_unique<detail::TextTokenizer>(body);
  else
    tokens = std::make_unique<detail::BinaryTokenizer>(body, header.floatBits);
  Document document;
  document.header = header;
  // All objects must exist before references are resolved, so these two steps cannot change
  // places.
  if (Status parsed = detail::ParseObjects(*tokens, limits, document); !parsed) return parsed.error();
  if (Status resolved = detail::ResolveReferences(document); !resolved) return resolved.error();
  return document;
}

}  // namespace

Result<Document> ParseDocument(std::span<const std::uint8_t> bytes, const ReadLimits& limits) {
  auto header = detail::ParseFileHeader(bytes);
  if (!header) return header.error();
  const auto rest = bytes.subspan(detail::kHeaderBytes);
  if (!header->compressed) return ParseBody(*header, rest, limits);
  // The limit applies to the size after inflation, which a small input can make very large. The
  // buffer stays in this scope while ParseBody reads from it.
  auto inflated = detail::InflateMszip(rest, limits.maxInflatedBytes);
  if (!inflated) return inflated.error();
  return ParseBody(*header, *inflated, limits);
}

Result<Document> ReadDocument(const std::filesystem::path& path, const ReadLimits& limits) {
  std::error_code error;
  // The error_code overload does not throw. A missing path, a directory and a failed query all end
  // up as "no file".
  const bool regular = std::filesystem::is_regular_file(path, error);
  if (!regular) return Error{ErrorKind::FileNotFound, "no file " + path.string()};
  std::ifstream file(path, std::ios::binary);
  if (!file) return Error{ErrorKind::FileNotFound, "cannot open " + path.string()};
  const auto size = std::filesystem::file_size(path, error);
  if (error) return Error{ErrorKind::FileNotFound, "cannot read the size of " + path.string()};
  // Checked before the buffer is allocated, so the limit also bounds the memory used here.
  if (size > limits.maxFileBytes) return BadFile(path.string() + " is larger than the reader accepts");
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
  // Getting fewer bytes than the measured size puts the stream in a failed state, so a file that
  // shrank meanwhile is reported.
  if (!file.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size())))
    return BadFile("cannot read all of " + path.string());
  auto document = ParseDocument(bytes, limits);
  // Keeps the error kind and puts the path in front, since ParseDocument knows nothing of files.
  if (!document) return Error{document.error().kind, path.string() + ": " + document.error().message};
  return document;
}

}  // namespace xfile
