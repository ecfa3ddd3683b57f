// SurfFile: a layered surface (a terrain, say) held in memory, read from and
// written to the system's own surface files (.srf), edited block by block
// and exported as a DirectX text .x file.
//
// A surface has layers; each layer is a grid of NumCols x NumRows blocks;
// each block is an indexed triangle list (display side: y is the height
// axis) with a rectangle of its layer's texture bitmap. The records and the
// file layout are in format/srf_records.h.
//
// Loading reads the whole file into new records and takes them only when all
// of it was read and checked, so a failed load leaves the surface as it was;
// LastError() then says why. A loaded surface is normalised at once: its box
// runs from (0, 0, 0), its largest whole extent scaled to 1.
//
// A SurfFile belongs to the thread that uses it (the control's thread);
// nothing in it is locked. The texture bitmap that SetVisibleLayer loads is
// shared by all surfaces of the program.
#pragma once

#include <surfaces/format/srf_records.h>
#include <surfaces/surf_block.h>

#include <d3drm/d3drm_types.h>
#include <vcl/ansi_string.h>

#include <list>
#include <vector>

class TBitmap;
class TD3TriArray;
class TStereoControl;
struct IDirect3DRM3;
struct IDirect3DRMMeshBuilder3;

class SurfFile {
 public:
  // An empty surface; then LoadFromFile(fileName) when a name is given.
  SurfFile(const char* fileName, TStereoControl* panel);
  // numLayers layers of numCols x numRows empty blocks. Negative sizes
  // count as 0.
  SurfFile(int numLayers, int numCols, int numRows, int type, TStereoControl* panel);
  ~SurfFile();
  SurfFile(const SurfFile&) = delete;
  SurfFile& operator=(const SurfFile&) = delete;

  // ---- Files ----------------------------------------------------------------

  // Replaces the surface by the file's, shows layer 0 and normalises.
  bool LoadFromFile(const char* fileName);
  // Writes a .srf file through a temporary file renamed over fileName; on
  // failure the file that was there stays as it was.
  bool SaveToSrfFile(const char* fileName);
  // SaveToXFile for a name ending exactly in ".x", SaveToSrfFile otherwise.
  bool SaveToFile(const char* fileName);
  // The whole surface as one mesh in a text .x file, with the layer
  // textures mapped flat over the surface box's x-z extent.
  bool SaveToXFile(const char* fileName);
  // Why the last load or save failed.
  const AnsiString& LastError() const { return FLastError; }

  // ---- Accessors ------------------------------------------------------------

  float SetLayerEps(int layer, float eps);  // -1.0 for no such layer
  float GetLayerEps(int layer);             // -1.0 for no such layer
  // Null, changing nothing, for no such layer or a name of 128 characters
  // or more; else the stored name.
  char* SetLayerTexture(int layer, const char* textureFile);
  char* GetLayerTexture(int layer);  // null for no such layer
  int GetLayerNumRows(int layer);    // 0 for no such layer
  int GetLayerNumCols(int layer);    // 0 for no such layer
  int GetTxtrSize() const { return fhdr.TxtrSize; }
  int GetType() const { return fhdr.Type; }
  int GetNumLayers() const { return fhdr.NumLayers(); }
  const char* GetName() const { return fhdr.Name; }
  const char* GetBlockName() const { return fhdr.BlockName; }
  void GetBox(D3DRMBOX* box) const;

  // ---- Blocks (editor side: z is the height axis) ---------------------------
  //
  // Each returns false, changing nothing, for a layer, column or row outside
  // the surface.

  // Replaces surface's points by the block's, appends its faces to `faces`
  // in stored order, and gives its rectangle.
  bool GetBlock(int layer, int col, int row, Surface& surface, std::list<Face>& faces, RECT& rect);
  // Replaces the block by the points and faces given (each face stored as
  // first, third, second) and widens the surface box. Also false, changing
  // nothing, for more than 65,536 points or a face index outside the points.
  bool SaveBlock(int layer, int col, int row, Surface& surface, std::list<Face>& faces, RECT& rect,
                 bool computeNormals);
  bool GetBlock(int layer, int col, int row, Block& block);
  bool SaveBlock(int layer, int col, int row, Block& block);  // no normals
  void ClearBlock(Block& block);
  // Views of the block's own arrays; ind = NumCols * row + col.
  bool GetBlock(int layer, int ind, PARAMS& params, RECT& rect);
  bool GetBlock(int layer, int col, int row, PARAMS& params, RECT& rect);

  // ---- Geometry -------------------------------------------------------------

  // Moves the surface box's corner to the origin and divides by its largest
  // whole extent (a surface under one unit on every axis is moved, not
  // scaled); computes every block's box.
  void Normalize();
  // Multiplies every position and the surface box per axis and recomputes
  // the vertex normals.
  void Scale(float sx, float sy, float sz);

  // ---- Display --------------------------------------------------------------

  // Only layer 0 can be shown: for it (when the surface has layers) loads its
  // texture bitmap, when it can be found, into the shared bitmap, and makes
  // one triangle-array mesh per block (FTriArrays, row by row), named
  // BlockMeshName, drawing the block's own arrays with its rectangle of the
  // bitmap as texture. For any other layer the surface shows none
  // (GetVisibleLayer() is -1) and the meshes stay as they were.
  //
  // The surface owns its meshes: a new SetVisibleLayer(0), a load and the
  // destructor free the old ones, taking them out of the visuals that
  // still show them (which are left without a model). Saving a block of
  // layer 0 anew hands its new arrays to its mesh.
  void SetVisibleLayer(int layer);
  int GetVisibleLayer() const { return FVisibleLayer; }
  // The number of meshes in FTriArrays.
  int GetBlocksCount() const { return static_cast<int>(FTriArrays.size()); }
  // The meshes of the shown layer, one per block, row by row; the
  // surface's.
  std::vector<TD3TriArray*> FTriArrays;
  // The name of the mesh of the block at row, column: BlockName_row_col.
  AnsiString BlockMeshName(int row, int col) const;
  // Returns the control held before.
  TStereoControl* AttachToPanel(TStereoControl* panel);
  // The folder where GetBmpFile looks last; '/' is appended unless it ends
  // in '/' or '\'.
  void SetDefaultBmpDir(AnsiString dir);
  const AnsiString& GetDefaultBmpDir() const { return FDefaultBmpDir; }
  // `name` when that file exists; else its bare file name when that exists
  // in the current folder; else the bare name in the default folder when it
  // exists there; else "".
  AnsiString GetBmpFile(AnsiString name);

 private:
  void Clear(TStereoControl* panel);
  srf::LayerRecord* Layer(int layer);
  srf::BlockRecord* BlockAt(int layer, int col, int row);
  bool Failed(AnsiString reason);
  bool FinishMesh(IDirect3DRM3* lpD3DRM3, IDirect3DRMMeshBuilder3* RootBuilder);

  // Layer 0's texture bitmap into `bitmap`, when it can be found and read.
  void LoadLayerBitmap(TBitmap& bitmap);
  // Frees the meshes of FTriArrays and empties it.
  void ReleaseMeshes();
  // After block (col, row) of `layer` was saved: its mesh draws the new arrays.
  void RepointMesh(int layer, int col, int row);

  TStereoControl* FPanel = nullptr;
  srf::Header fhdr;
  D3DMATERIAL FMaterial{};
  int FVisibleLayer = -1;
  AnsiString FDefaultBmpDir;
  AnsiString FLastError;
};
