// The records of a surface file (.srf) as they are held in memory.
//
// A surface file is a header, a table of layers, one table of blocks per
// layer and, per block, a vertex array and an index array, each found by its
// file offset. In memory the offsets become owning containers: the header
// holds its layers, each layer its blocks, each block its vertices and
// indices. Counts are the sizes of those containers, so they cannot disagree
// with what is held. Everything else a record carries (reserved areas, the
// bytes after a text's terminator) is kept, so that writing a surface back
// reproduces what was read.
//
// The records carry no behaviour; srf_reader.h and srf_writer.h turn them
// into bytes and back. Nothing here is shared between threads.
#pragma once

#include <d3d/d3d_records.h>
#include <win32/types.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace srf {

inline constexpr std::int32_t kSignature = 1234567;
inline constexpr std::int32_t kVersion = 100;

// Bytes of each record in a file.
inline constexpr std::size_t kHeaderBytes = 252;
inline constexpr std::size_t kLayerBytes = 228;
inline constexpr std::size_t kBlockBytes = 156;
inline constexpr std::size_t kVertexBytes = 32;
inline constexpr std::size_t kFaceBytes = 6;  // three 16-bit indices

// Sizes of the text fields, terminator included.
inline constexpr std::size_t kNameSize = 32;
inline constexpr std::size_t kBlockNameSize = 96;
inline constexpr std::size_t kTextureFileSize = 128;

// One block: an indexed triangle list and the rectangle of the layer texture
// it shows. indc holds three indices per triangle.
struct BlockRecord {
  std::int32_t Col = 0;
  std::int32_t Row = 0;
  std::vector<D3DVERTEX> vrtx;
  std::vector<std::uint16_t> indc;
  D3DVECTOR BlockMin{};
  D3DVECTOR BlockMax{};
  RECT Rect{};
  std::array<std::uint8_t, 92> reserved{};

  int NumVertexs() const { return static_cast<int>(vrtx.size()); }
  int NumFaces() const { return static_cast<int>(indc.size() / 3); }
};

// One layer: NumCols x NumRows blocks, row by row (the block at column c,
// row r is blks[NumCols * r + c]).
struct LayerRecord {
  std::int32_t Index = 0;
  std::int32_t NumCols = 0;
  std::int32_t NumRows = 0;
  char TextureFile[kTextureFileSize]{};  // always holds a terminator
  float eps = 0;
  std::vector<BlockRecord> blks;
  std::array<std::uint8_t, 80> reserved{};
};

struct Header {
  std::int32_t Signature = kSignature;
  std::int32_t Version = kVersion;
  char Name[kNameSize]{};            // always holds a terminator
  char BlockName[kBlockNameSize]{};  // always holds a terminator
  std::vector<LayerRecord> lrs;
  std::int32_t TxtrSize = 256;
  D3DVECTOR BoxMin{1e30f, 1e30f, 1e30f};
  D3DVECTOR BoxMax{-1e30f, -1e30f, -1e30f};
  std::int32_t Type = 0;
  std::array<std::uint8_t, 76> reserved{};

  int NumLayers() const { return static_cast<int>(lrs.size()); }
};

}  // namespace srf
