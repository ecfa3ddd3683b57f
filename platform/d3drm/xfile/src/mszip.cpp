/*
 * Inflates a sequence of separately packed blocks into one contiguous body. The loop in
 * InflateMszip checks a block's sizes and signature, grows the output, and hands Inflater the
 * packed bytes along with the output so far as history. The output must end up at precisely the
 * declared size, so both surplus and missing data are errors.
 */
#include "mszip.h"

#include <zlib.h>

#include <algorithm>
#include <string>

namespace xfile::detail {
namespace {

// Deflate back-references reach at most this far, so older output is never needed as history.
constexpr std::size_t kWindowBytes = 32 * 1024;
constexpr std::size_t kBlockHeaderBytes = 4;

std::uint16_t Word(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }
std::uint32_t Dword(const std::uint8_t* p) {
  return std::uint32_t{p[0]} | (std::uint32_t{p[1]} << 8) | (std::uint32_t{p[2]} << 16) | (std::uint32_t{p[3]} << 24);
}

// Owns a raw-deflate inflater.
class Inflater {
 public:
  // Negative window bits tell zlib to expect raw deflate data, without a zlib header or checksum.
  Inflater() { ready_ = inflateInit2(&stream_, -MAX_WBITS) == Z_OK; }
  ~Inflater() {
    if (ready_) inflateEnd(&stream_);
  }
  // A copy would share zlib's internal state, and both destructors would then release it.
  Inflater(const Inflater&) = delete;
  Inflater& operator=(const Inflater&) = delete;

  bool ready() const { return ready_; }

  // Inflates one block into `out`, which must be filled exactly.
  bool InflateBlock(std::span<const std::uint8_t> in, std::span<const std::uint8_t> dictionary,
                    std::span<std::uint8_t> out) {
    // Each block starts a new stream. The dictionary has to be set after the reset, which discards
    // the earlier window.
    if (inflateReset(&stream_) != Z_OK) return false;
    if (!dictionary.empty() &&
        inflateSetDictionary(&stream_, dictionary.data(), static_cast<uInt>(dictionary.size())) != Z_OK)
      return false;
    stream_.next_in = const_cast<Bytef*>(in.data());
    stream_.avail_in = static_cast<uInt>(in.size());
    stream_.next_out = out.data();
    stream_.avail_out = static_cast<uInt>(out.size());
    const int result = inflate(&stream_, Z_FINISH);
    if (stream_.avail_out != 0) return false;  // the block gave less than it declared
    // A full output buffer is a complete block even where the stream's last
    // code lies beyond it.
    return result == Z_STREAM_END || result == Z_OK || result == Z_BUF_ERROR;
  }

 private:
  z_stream stream_{};
  bool ready_ = false;
};

}  // namespace

Result<std::vector<std::uint8_t>> InflateMszip(std::span<const std::uint8_t> compressed, std::size_t maxBytes) {
  if (compressed.size() < 4) return BadFile("a compressed file without its inflated size");
  const std::uint32_t declared = Dword(compressed.data());
  // Keeps the subtraction below from wrapping around to a huge size.
  if (declared < 16) return BadFile("a compressed file that declares less than its header");
  const std::size_t bodyBytes = declared - 16;
  if (bodyBytes > maxBytes)
    return BadFile("a compressed file that declares " + std::to_string(bodyBytes) + " bytes, more than the reader accepts");

  Inflater inflater;
  if (!inflater.ready()) return BadFile("the inflater could not start");
  std::vector<std::uint8_t> body;
  std::size_t pos = 4;
  while (pos < compressed.size()) {
    // The 2 extra bytes are the signature, so both size words and "CK" can be read once this
    // passes.
    if (compressed.size() - pos < kBlockHeaderBytes + 2) return BadFile("a truncated compressed block header");
    const std::size_t blockBytes = Word(compressed.data() + pos);
    const std::size_t packedBytes = Word(compressed.data() + pos + 2);
    pos += kBlockHeaderBytes;
    // The lower bound keeps `packedBytes - 2` from wrapping when the signature is cut off.
    if (packedBytes < 2 || packedBytes > compressed.size() - pos) return BadFile("a compressed block runs past the file");
    if (compressed[pos] != 'C' || compressed[pos + 1] != 'K') return BadFile("a compressed block without its \"CK\" signature");
    // The output never exceeds bodyBytes, so this difference cannot wrap, and the check precedes
    // the resize.
    if (blockBytes > bodyBytes - body.size()) return BadFile("the compressed blocks inflate to more than the file declares");

    const std::size_t start = body.size();
    const std::size_t history = std::min(start, kWindowBytes);
    body.resize(start + blockBytes);
    // Formed only after the resize, which may move the buffer. With 40000 bytes already inflated,
    // the history is the 32768 bytes from offset 7232; for the first block it is empty.
    const std::span<const std::uint8_t> dictionary(body.data() + start - history, history);
    // The offset in the message is that of the block's header in the whole file: for the first
    // block pos is 8 here, and 16 + 8 - 4 gives 20.
    if (!inflater.InflateBlock(compressed.subspan(pos + 2, packedBytes - 2), dictionary,
                               std::span(body.data() + start, blockBytes)))
      return BadFile("a damaged compressed block at byte " + std::to_string(16 + pos - kBlockHeaderBytes));
    pos += packedBytes;
  }
  if (body.size() != bodyBytes)
    return BadFile("the compressed blocks inflate to " + std::to_string(body.size()) + " bytes, not the " +
                   std::to_string(bodyBytes) + " the file declares");
  return body;
}

}  // namespace xfile::detail
