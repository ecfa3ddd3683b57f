// Feeds arbitrary bytes to the surface file reader. Whatever reads as a
// surface is written and read again, and must come back the same: the
// second file equals the first byte for byte (the writer puts every field
// of the records into the file, so equal files mean equal surfaces).
#include <surfaces/format/srf_reader.h>
#include <surfaces/format/srf_writer.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

[[noreturn]] void Fail(const std::string& what) {
  std::fprintf(stderr, "srf_fuzzer: %s\n", what.c_str());
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  srf::Header surface;
  std::string error;
  if (!srf::ParseSrf({data, size}, surface, error)) {
    if (error.empty()) Fail("a refusal without a message");
    return 0;
  }
  std::vector<std::uint8_t> written;
  if (!srf::FormatSrf(surface, written, error)) Fail("cannot write what was read: " + error);
  if (written.size() > size) Fail("the written file is larger than the one read");
  srf::Header again;
  if (!srf::ParseSrf(written, again, error)) Fail("cannot read what was written: " + error);
  std::vector<std::uint8_t> rewritten;
  if (!srf::FormatSrf(again, rewritten, error)) Fail("cannot write what was read again: " + error);
  if (rewritten != written) Fail("the round trip changed the surface");
  return 0;
}
