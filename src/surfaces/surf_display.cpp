// SurfFile: showing a surface — the shown layer as one triangle-array mesh
// per block, the mesh names, the control, and finding texture bitmaps.
#include <surfaces/surf_file.h>

#include <objects/d3_tri_array.h>

#include <vcl/bitmap.h>
#include <vcl/exceptions.h>
#include <vcl/sysutils.h>

#include <cassert>
#include <memory>

namespace {

// The bitmap that holds the texture of the layer shown last, shared by all
// surfaces of the program; made on first use.
TBitmap& SharedLayerBitmap() {
  static std::unique_ptr<TBitmap> bitmap = std::make_unique<TBitmap>();
  return *bitmap;
}

bool EndsInSeparator(const AnsiString& dir) { return !dir.empty() && (dir.back() == '/' || dir.back() == '\\'); }

// dir + name, where a closing '\' counts as the separator it stands for.
AnsiString JoinPath(const AnsiString& dir, const AnsiString& name) {
  if (!dir.empty() && dir.back() == '\\') return dir.substr(0, dir.size() - 1) + "/" + name;
  return dir + name;
}

}  // namespace

void SurfFile::SetVisibleLayer(int layer) {
  TBitmap& bitmap = SharedLayerBitmap();
  if (layer != 0 || fhdr.lrs.empty()) {
    FVisibleLayer = -1;
    return;
  }
  FVisibleLayer = 0;
  ReleaseMeshes();
  LoadLayerBitmap(bitmap);

  const srf::LayerRecord& shown = fhdr.lrs[0];
  for (int r = 0; r < shown.NumRows; ++r) {
    for (int c = 0; c < shown.NumCols; ++c) {
      PARAMS params;
      RECT rect{};
      if (!GetBlock(0, c, r, params, rect)) continue;
      auto mesh = std::make_unique<TD3TriArray>(FPanel, nullptr, 0, nullptr, 0);
      mesh->SetArrays(params.Vertices, params.VertexCount, params.Indices, params.IndexCount);
      mesh->FName = BlockMeshName(r, c);
      mesh->GetTexture().FBitmap = &bitmap;
      mesh->GetTexture().FRect = rect;
      FTriArrays.push_back(mesh.get());
      mesh.release();
    }
  }
  // Textures and materials are the program's: one Refresh makes them all.
  if (!FTriArrays.empty()) FTriArrays.back()->Refresh();
  for (TD3TriArray* mesh : FTriArrays) mesh->GetTexture().CopyPiece();
}

void SurfFile::LoadLayerBitmap(TBitmap& bitmap) {
  const AnsiString texture = GetBmpFile(fhdr.lrs[0].TextureFile);
  if (texture.empty()) return;
  try {
    bitmap.LoadFromFile(texture);
  } catch (const Exception&) {
    // A texture that cannot be read leaves the bitmap as it was.
  }
}

void SurfFile::ReleaseMeshes() {
  for (TD3TriArray*& mesh : FTriArrays) {
    delete mesh;
    mesh = nullptr;
  }
  FTriArrays.clear();
}

void SurfFile::RepointMesh(int layer, int col, int row) {
  // The meshes, while there are any, are layer 0's, row by row.
  if (layer != 0 || FTriArrays.empty()) return;
  const srf::LayerRecord& shown = fhdr.lrs[0];
  const std::size_t ind = std::size_t(shown.NumCols) * std::size_t(row) + std::size_t(col);
  assert(FTriArrays.size() == shown.blks.size());
  if (ind >= FTriArrays.size()) return;
  PARAMS params;
  RECT rect{};
  if (GetBlock(0, col, row, params, rect))
    FTriArrays[ind]->SetArrays(params.Vertices, params.VertexCount, params.Indices, params.IndexCount);
}

AnsiString SurfFile::BlockMeshName(int row, int col) const { return Format("%s_%d_%d", fhdr.BlockName, row, col); }

TStereoControl* SurfFile::AttachToPanel(TStereoControl* panel) {
  TStereoControl* previous = FPanel;
  FPanel = panel;
  return previous;
}

void SurfFile::SetDefaultBmpDir(AnsiString dir) {
  if (!EndsInSeparator(dir)) dir += '/';
  FDefaultBmpDir = std::move(dir);
}

AnsiString SurfFile::GetBmpFile(AnsiString name) {
  if (FileExists(name)) return name;
  const AnsiString bare = ExtractFileName(name);
  const AnsiString result = FileExists(bare) ? bare : JoinPath(FDefaultBmpDir, bare);
  return FileExists(result) ? result : AnsiString();
}
