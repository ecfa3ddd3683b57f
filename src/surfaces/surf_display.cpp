// SurfFile: what showing a surface needs — the shown layer, the mesh names
// of its blocks, the control, and finding texture bitmaps.
#include <surfaces/surf_file.h>

#include <vcl/bitmap.h>
#include <vcl/exceptions.h>
#include <vcl/sysutils.h>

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
  const AnsiString texture = GetBmpFile(fhdr.lrs[0].TextureFile);
  if (texture.empty()) return;
  try {
    bitmap.LoadFromFile(texture);
  } catch (const Exception&) {
    // A texture that cannot be read leaves the bitmap as it was.
  }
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
