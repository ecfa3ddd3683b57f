// SurfFile: construction, files and the simple accessors.
#include <surfaces/surf_file.h>

#include <surfaces/format/srf_reader.h>
#include <surfaces/format/srf_writer.h>

#include <support/sc_debug.h>

#include <vcl/sysutils.h>

#include <algorithm>
#include <cstring>

// A load that returns false leaves an empty surface; LastError() is the way to tell.
SurfFile::SurfFile(const char* fileName, TStereoControl* panel) {
  Clear(panel);
  if (fileName != nullptr) LoadFromFile(fileName);
}

SurfFile::SurfFile(int numLayers, int numCols, int numRows, int type, TStereoControl* panel) {
  Clear(panel);
  fhdr.Type = type;
  numCols = std::max(numCols, 0);
  numRows = std::max(numRows, 0);
  fhdr.lrs.resize(static_cast<std::size_t>(std::max(numLayers, 0)));
  for (std::size_t i = 0; i < fhdr.lrs.size(); ++i) {
    srf::LayerRecord& layer = fhdr.lrs[i];
    layer.Index = static_cast<int>(i);
    layer.NumCols = numCols;
    layer.NumRows = numRows;
    // BlockAt indexes by column and row without looking at the size of blks, so it must hold
    // NumCols * NumRows blocks: 6 for 3 columns and 2 rows.
    layer.blks.resize(std::size_t(numCols) * std::size_t(numRows));
  }
}

// Runs before the members go, so the meshes are freed while the block arrays they draw still
// exist.
SurfFile::~SurfFile() { ReleaseMeshes(); }

// Frees no meshes, which is enough for the constructors, where FTriArrays is still empty.
void SurfFile::Clear(TStereoControl* panel) {
  FPanel = panel;
  fhdr = srf::Header{};
  FMaterial = D3DMATERIAL{};
  FMaterial.dwSize = sizeof(D3DMATERIAL);
  FMaterial.ambient = {0.7f, 0.7f, 0.7f, 0.0f};
  FVisibleLayer = -1;
  FDefaultBmpDir.clear();
}

bool SurfFile::Failed(AnsiString reason) {
  FLastError = std::move(reason);
  dprintf(1, "SurfFile: %s", FLastError.c_str());
  return false;
}

bool SurfFile::LoadFromFile(const char* fileName) {
  srf::Header loaded;
  std::string error;
  if (!srf::ReadSrfFile(fileName, loaded, error)) return Failed(error);
  if (loaded.Name[0] == '\0') {
    std::strncpy(loaded.Name, fileName, srf::kNameSize - 1);
    // strncpy adds no terminator when the name fills its limit.
    loaded.Name[srf::kNameSize - 1] = '\0';
  }
  ReleaseMeshes();  // they point into the arrays about to go
  fhdr = std::move(loaded);
  FLastError.clear();
  // Comes after the move, because the new meshes point into fhdr's block arrays.
  SetVisibleLayer(0);
  Normalize();
  return true;
}

bool SurfFile::SaveToSrfFile(const char* fileName) {
  std::string error;
  if (!srf::WriteSrfFile(fileName, fhdr, error)) return Failed(error);
  FLastError.clear();
  return true;
}

bool SurfFile::SaveToFile(const char* fileName) {
  // A null name goes on to WriteSrfFile, which refuses it with a reason.
  if (fileName != nullptr && ExtractFileExt(fileName) == ".x") return SaveToXFile(fileName);
  return SaveToSrfFile(fileName);
}

srf::LayerRecord* SurfFile::Layer(int layer) {
  if (layer < 0 || layer >= fhdr.NumLayers()) return nullptr;
  return &fhdr.lrs[static_cast<std::size_t>(layer)];
}

srf::BlockRecord* SurfFile::BlockAt(int layer, int col, int row) {
  srf::LayerRecord* l = Layer(layer);
  if (l == nullptr || col < 0 || col >= l->NumCols || row < 0 || row >= l->NumRows) return nullptr;
  // Blocks lie row by row: with 4 columns, column 1 of row 2 is block 4 * 2 + 1 = 9.
  return &l->blks[std::size_t(l->NumCols) * std::size_t(row) + std::size_t(col)];
}

float SurfFile::SetLayerEps(int layer, float eps) {
  srf::LayerRecord* l = Layer(layer);
  if (l == nullptr) return -1.0f;
  l->eps = eps;
  return eps;
}

float SurfFile::GetLayerEps(int layer) {
  const srf::LayerRecord* l = Layer(layer);
  return l != nullptr ? l->eps : -1.0f;
}

char* SurfFile::SetLayerTexture(int layer, const char* textureFile) {
  srf::LayerRecord* l = Layer(layer);
  if (l == nullptr || textureFile == nullptr || std::strlen(textureFile) >= srf::kTextureFileSize) return nullptr;
  // The writer puts out the whole field, so the rest of a longer old name must be cleared or it
  // would end up in the file.
  std::memset(l->TextureFile, 0, srf::kTextureFileSize);
  std::strcpy(l->TextureFile, textureFile);
  return l->TextureFile;
}

// The pointer leads into the layer record itself and is good only until a load replaces the
// records.
char* SurfFile::GetLayerTexture(int layer) {
  srf::LayerRecord* l = Layer(layer);
  return l != nullptr ? l->TextureFile : nullptr;
}

int SurfFile::GetLayerNumRows(int layer) {
  const srf::LayerRecord* l = Layer(layer);
  return l != nullptr ? l->NumRows : 0;
}

int SurfFile::GetLayerNumCols(int layer) {
  const srf::LayerRecord* l = Layer(layer);
  return l != nullptr ? l->NumCols : 0;
}

void SurfFile::GetBox(D3DRMBOX* box) const {
  if (box == nullptr) return;
  box->min = fhdr.BoxMin;
  box->max = fhdr.BoxMax;
}
