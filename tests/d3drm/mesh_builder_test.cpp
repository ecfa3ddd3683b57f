// Mesh builders: faces, boxes, triangles in the vertex formats the system
// uses, normals, colours, textures and materials of faces.
#include "rm_fixture.h"

#include <cmath>
#include <cstring>
#include <vector>

namespace {

using d3drm_test::Held;

constexpr float kTolerance = 1e-4f;

class MeshBuilderTest : public d3drm_test::RetainedModeTest {};

TEST_F(MeshBuilderTest, AddFacesKeepsPolygonsAndTheirCorners) {
  Held<IDirect3DRMMeshBuilder3> cube(NewCube());
  // Faces stay polygons of four corners and are not split into triangles. The corners share the
  // builder's eight vertices.
  EXPECT_EQ(cube->GetFaceCount(), 6);
  EXPECT_EQ(cube->GetVertexCount(), 8);
  Held<IDirect3DRMFace2> front;
  ASSERT_EQ(cube->GetFace(0, &front), D3DRM_OK);
  EXPECT_EQ(front->GetVertexCount(), 4);
  // A face's corner number is translated to an index into the builder's vertices.
  EXPECT_EQ(front->GetVertexIndex(2), 2);
  D3DVECTOR corner{}, normal{};
  ASSERT_EQ(front->GetVertex(1, &corner, &normal), D3DRM_OK);
  EXPECT_THAT(corner, NearVector(D3DVECTOR{-1, 1, -1}, kTolerance));
  // Without normals of its own a corner has the face's.
  EXPECT_THAT(normal, NearVector(D3DVECTOR{0, 0, -1}, kTolerance));
  // Valid face indices are 0 to 5, so this is the first one past the end.
  EXPECT_EQ(cube->GetFace(6, &front), D3DRMERR_BADVALUE);
}

TEST_F(MeshBuilderTest, FaceNormalsPointOutOfClockwiseFaces) {
  Held<IDirect3DRMMeshBuilder3> cube(NewCube());
  // The order must follow that of the faces in NewCube: front, back, left, right, top, bottom.
  // Other tests rely on it too when they take face 4 as the top.
  const D3DVECTOR expected[6] = {{0, 0, -1}, {0, 0, 1}, {-1, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, -1, 0}};
  Held<IDirect3DRMFaceArray> faces;
  ASSERT_EQ(cube->GetFaces(&faces), D3DRM_OK);
  ASSERT_EQ(faces->GetSize(), 6u);
  for (DWORD i = 0; i < 6; ++i) {
    Held<IDirect3DRMFace> face;
    ASSERT_EQ(faces->GetElement(i, &face), D3DRM_OK);
    D3DVECTOR normal{};
    ASSERT_EQ(face->GetNormal(&normal), D3DRM_OK);
    EXPECT_THAT(normal, NearVector(expected[i], kTolerance)) << "face " << i;
  }
}

TEST_F(MeshBuilderTest, AddFacesRefusesBadIndicesAndChangesNothing) {
  Held<IDirect3DRMMeshBuilder3> builder(NewBuilder());
  D3DVECTOR corners[3] = {{0, 0, 0}, {0, 1, 0}, {1, 0, 0}};
  // Face data is a corner count followed by that many vertex indices, repeated until a count of 0.
  // The first list names vertex 3 where only 0 to 2 exist; the second describes a face of two
  // corners.
  DWORD outOfRange[] = {3, 0, 1, 3, 0};
  DWORD tooFewCorners[] = {2, 0, 1, 0};
  EXPECT_EQ(builder->AddFaces(3, corners, 0, nullptr, outOfRange, nullptr), D3DRMERR_BADVALUE);
  EXPECT_EQ(builder->AddFaces(3, corners, 0, nullptr, tooFewCorners, nullptr), D3DRMERR_BADVALUE);
  // The three corners were valid in both calls, yet none is kept. The face data has to be checked
  // before anything is added.
  EXPECT_EQ(builder->GetVertexCount(), 0);
  EXPECT_EQ(builder->GetFaceCount(), 0);
}

TEST_F(MeshBuilderTest, GetBoxSpansTheVerticesAndFailsWhenEmpty) {
  Held<IDirect3DRMMeshBuilder3> cube(NewCube());
  // The cube spans -1 to 1 on each axis. Scaling makes x run from -2 to 2 and the shift takes y to
  // 4 to 6, so the box must come from the vertices as they are now.
  ASSERT_EQ(cube->Scale(2, 1, 1), D3DRM_OK);
  ASSERT_EQ(cube->Translate(0, 5, 0), D3DRM_OK);
  D3DRMBOX box{};
  ASSERT_EQ(cube->GetBox(&box), D3DRM_OK);
  EXPECT_THAT(box.min, NearVector(D3DVECTOR{-2, 4, -1}, kTolerance));
  EXPECT_THAT(box.max, NearVector(D3DVECTOR{2, 6, 1}, kTolerance));
  Held<IDirect3DRMMeshBuilder3> empty(NewBuilder());
  // Without vertices there is no smallest or largest corner to give, so the call fails and doesn't
  // return a zero box.
  EXPECT_EQ(empty->GetBox(&box), D3DRMERR_BADVALUE);
}

// ---- AddTriangles ---------------------------------------------------------------

// The records the dome and the surface export hand over.
struct DomeRecord {
  DWORD type;
  float x, y, z;
  D3DCOLOR color;
  float tu, tv;
};
// The fields must follow the order in which the format is read: type, position, colour if present,
// texture coordinates. A format passed with these records has to name just the fields they have.
struct ExportRecord {
  DWORD type;
  float x, y, z, tu, tv;
};
// AddTriangles gets an untyped pointer and no record size, so padding would shift the later
// records. The sums are 4 + 12 + 4 + 8 = 28 and 4 + 12 + 8 = 24.
static_assert(sizeof(DomeRecord) == 28 && sizeof(ExportRecord) == 24);

TEST_F(MeshBuilderTest, TrianglesWithTypeColourAndTextureCoordinates) {
  const DomeRecord quad[6] = {
      {D3DRMVERTEX_LIST, 0, 0, 0, 0xFF00CCFF, 0, 0}, {D3DRMVERTEX_LIST, 0, 1, 0, 0xFF00CCFF, 0, 1},
      {D3DRMVERTEX_LIST, 1, 1, 0, 0xFF00CCFF, 1, 1}, {D3DRMVERTEX_LIST, 0, 0, 0, 0xFF00CCFF, 0, 0},
      {D3DRMVERTEX_LIST, 1, 1, 0, 0xFF00CCFF, 1, 1}, {D3DRMVERTEX_LIST, 1, 0, 0, 0xFF00CCFF, 1, 0},
  };
  Held<IDirect3DRMMeshBuilder3> builder(NewBuilder());
  ASSERT_EQ(builder->AddTriangles(0, D3DRMFVF_TYPE | D3DRMFVF_COLOR | D3DRMFVF_TEXTURECOORDS, 6,
                                  const_cast<DomeRecord*>(quad)),
            D3DRM_OK);
  // Six records of a list make two triangles. The quad has four distinct corners, but the two
  // shared ones are not merged at this stage, so there are six vertices.
  EXPECT_EQ(builder->GetFaceCount(), 2);
  EXPECT_EQ(builder->GetVertexCount(), 6);
  // Colours in the records switch the source to the vertices. Records without colours leave it
  // with the faces, as the next test shows.
  EXPECT_EQ(builder->GetColorSource(), D3DRMCOLOR_FROMVERTEX);
  EXPECT_EQ(builder->GetVertexColor(4), 0xFF00CCFFu);
  D3DVALUE u = 0, v = 0;
  ASSERT_EQ(builder->GetTextureCoordinates(2, &u, &v), D3DRM_OK);
  EXPECT_EQ(u, 1);
  EXPECT_EQ(v, 1);
}

TEST_F(MeshBuilderTest, TrianglesWithTypeAndTextureCoordinates) {
  std::vector<ExportRecord> records;
  for (int i = 0; i < 4; ++i) {  // four triangles of one block
    records.push_back({D3DRMVERTEX_LIST, float(i), 0, 0, 0, 0});
    records.push_back({D3DRMVERTEX_LIST, float(i), 0, 1, 0, 1});
    records.push_back({D3DRMVERTEX_LIST, float(i + 1), 0, 0, 1, 0});
  }
  Held<IDirect3DRMMeshBuilder3> builder(NewBuilder());
  ASSERT_EQ(builder->AddTriangles(0, D3DRMFVF_TYPE | D3DRMFVF_TEXTURECOORDS, 12, records.data()), D3DRM_OK);
  // The same twelve records again: 4 triangles a call give 8 faces, and the repeats are not
  // dropped as duplicates.
  ASSERT_EQ(builder->AddTriangles(0, D3DRMFVF_TYPE | D3DRMFVF_TEXTURECOORDS, 12, records.data()), D3DRM_OK);
  EXPECT_EQ(builder->GetFaceCount(), 8);  // every call's faces are kept
  EXPECT_EQ(builder->GetColorSource(), D3DRMCOLOR_FROMFACE);
}

// count is the number of records handed over and faces the number of triangles they must form.
struct PrimitiveCase {
  DWORD type;
  DWORD count;
  int faces;
};

class TrianglePrimitives : public MeshBuilderTest, public ::testing::WithParamInterface<PrimitiveCase> {};

// In a strip every second triangle has its corners in the opposite order. Unless the builder swaps
// them back, its normal points the other way and the comparison below fails.
TEST_P(TrianglePrimitives, FormTheirNumberOfTrianglesWithOneWinding) {
  std::vector<ExportRecord> records;
  for (DWORD i = 0; i < GetParam().count; ++i) {
    // Separate triangles in a row, a zig-zag strip, or a fan around the
    // origin, all in the z = 0 plane.
    float x = static_cast<float>(i / 2), y = static_cast<float>(i % 2);
    if (GetParam().type == D3DRMVERTEX_LIST) {
      // Triangle n has the corners (n, 0), (n, 1) and (n + 1, 0), so record 5 is the last corner
      // of triangle 1 and lies at x = 2.
      x = static_cast<float>(i / 3 + (i % 3 == 2 ? 1 : 0));
      y = i % 3 == 1 ? 1.0f : 0.0f;
    } else if (GetParam().type == D3DRMVERTEX_FAN && i > 0) {
      // Rim points at steps of 0.3 radians. Record 0 skips this branch and stays at the origin as
      // the hub of the fan.
      x = std::sin(0.3f * static_cast<float>(i));
      y = std::cos(0.3f * static_cast<float>(i));
    }
    records.push_back(ExportRecord{GetParam().type, x, y, 0, 0, 0});
  }
  Held<IDirect3DRMMeshBuilder3> builder(NewBuilder());
  ASSERT_EQ(builder->AddTriangles(0, D3DRMFVF_TYPE | D3DRMFVF_TEXTURECOORDS, GetParam().count, records.data()),
            D3DRM_OK);
  ASSERT_EQ(builder->GetFaceCount(), GetParam().faces);
  // Each normal is compared with that of the first triangle, so the test asks for one common side,
  // whichever it is.
  D3DVECTOR first{};
  Held<IDirect3DRMFace2> face;
  ASSERT_EQ(builder->GetFace(0, &face), D3DRM_OK);
  ASSERT_EQ(face->GetNormal(&first), D3DRM_OK);
  for (int i = 1; i < GetParam().faces; ++i) {
    Held<IDirect3DRMFace2> other;
    ASSERT_EQ(builder->GetFace(i, &other), D3DRM_OK);
    D3DVECTOR normal{};
    ASSERT_EQ(other->GetNormal(&normal), D3DRM_OK);
    EXPECT_THAT(normal, NearVector(first, kTolerance)) << "triangle " << i;
  }
}

// A list uses three records a triangle: 9 / 3 = 3. Strips and fans need two to start and one more
// for each triangle: 7 - 2 = 5 and 6 - 2 = 4.
INSTANTIATE_TEST_SUITE_P(Kinds, TrianglePrimitives,
                         ::testing::Values(PrimitiveCase{D3DRMVERTEX_LIST, 9, 3},
                                           PrimitiveCase{D3DRMVERTEX_STRIP, 7, 5},
                                           PrimitiveCase{D3DRMVERTEX_FAN, 6, 4}));

TEST_F(MeshBuilderTest, AddTrianglesRefusesWhatItCannotRead) {
  ExportRecord records[3] = {{D3DRMVERTEX_LIST, 0, 0, 0, 0, 0},
                             {D3DRMVERTEX_LIST, 1, 0, 0, 0, 0},
                             {D3DRMVERTEX_LIST, NAN, 0, 0, 0, 0}};
  Held<IDirect3DRMMeshBuilder3> builder(NewBuilder());
  constexpr DWORD format = D3DRMFVF_TYPE | D3DRMFVF_TEXTURECOORDS;
  EXPECT_EQ(builder->AddTriangles(0, format, 3, records), D3DRMERR_BADVALUE);  // not a number
  // Each fault is put right before the next is made, so every refusal has a single cause.
  records[2].x = 0;
  records[0].type = 9;
  EXPECT_EQ(builder->AddTriangles(0, format, 3, records), D3DRMERR_BADVALUE);  // no such primitive
  records[0].type = D3DRMVERTEX_LIST;
  // Two records are too few for a triangle. The next two calls keep good records and spoil only
  // the first argument and the format.
  EXPECT_EQ(builder->AddTriangles(0, format, 2, records), D3DRMERR_BADVALUE);
  EXPECT_EQ(builder->AddTriangles(1, format, 3, records), D3DRMERR_BADVALUE);
  EXPECT_EQ(builder->AddTriangles(0, 0x40, 3, records), D3DRMERR_BADVALUE);
  EXPECT_EQ(builder->GetFaceCount(), 0);
  // The same records are accepted once nothing is wrong with the call, though the first and third
  // corners now coincide. A triangle without area is not refused.
  EXPECT_EQ(builder->AddTriangles(0, format, 3, records), D3DRM_OK);
}

// ---- Normals ----------------------------------------------------------------------

TEST_F(MeshBuilderTest, SmoothNormalsOfACubePointAlongTheDiagonals) {
  Held<IDirect3DRMMeshBuilder3> cube(NewCube());
  // With no flags the angle is ignored and each vertex gets the average of all the faces that meet
  // there.
  ASSERT_EQ(cube->GenerateNormals(0, 0), D3DRM_OK);
  Held<IDirect3DRMFace2> top;
  ASSERT_EQ(cube->GetFace(4, &top), D3DRM_OK);
  D3DVECTOR corner{}, normal{};
  ASSERT_EQ(top->GetVertex(0, &corner, &normal), D3DRM_OK);  // (-1, 1, -1)
  // Front, left and top meet at this corner. Their normals add up to (-1, 1, -1), of length
  // sqrt(3), hence 1 / sqrt(3) for each component.
  const float k = 1 / std::sqrt(3.0f);
  EXPECT_THAT(normal, NearVector(D3DVECTOR{-k, k, -k}, kTolerance));
  EXPECT_EQ(cube->GetNormalCount(), 8);
}

TEST_F(MeshBuilderTest, ACreaseAngleKeepsTheCubesEdgesSharp) {
  Held<IDirect3DRMMeshBuilder3> cube(NewCube());
  // Faces of a cube meet at about 1.57 radians, well over the crease angle of 0.5, so no normals
  // are averaged across an edge.
  ASSERT_EQ(cube->GenerateNormals(0.5f, D3DRMGENERATENORMALS_USECREASEANGLE), D3DRM_OK);
  Held<IDirect3DRMFace2> top;
  ASSERT_EQ(cube->GetFace(4, &top), D3DRM_OK);
  D3DVECTOR normal{};
  for (DWORD corner = 0; corner < 4; ++corner) {
    // The position may be left out by passing null.
    ASSERT_EQ(top->GetVertex(corner, nullptr, &normal), D3DRM_OK);
    EXPECT_THAT(normal, NearVector(D3DVECTOR{0, 1, 0}, kTolerance));
  }
  // The four corners of a face share one normal, so there are 6 and not 24.
  EXPECT_EQ(cube->GetNormalCount(), 6);
}

TEST_F(MeshBuilderTest, PrecompactMergesEqualVerticesFirst) {
  // Two triangles of a quad, each with its own three vertices.
  const ExportRecord records[6] = {
      {D3DRMVERTEX_LIST, 0, 0, 0, 0, 0}, {D3DRMVERTEX_LIST, 0, 1, 0, 0, 0}, {D3DRMVERTEX_LIST, 1, 1, 0, 0, 0},
      {D3DRMVERTEX_LIST, 0, 0, 0, 0, 0}, {D3DRMVERTEX_LIST, 1, 1, 0, 0, 0}, {D3DRMVERTEX_LIST, 1, 0, 0, 0, 0}};
  Held<IDirect3DRMMeshBuilder3> builder(NewBuilder());
  ASSERT_EQ(builder->AddTriangles(0, D3DRMFVF_TYPE | D3DRMFVF_TEXTURECOORDS, 6, const_cast<ExportRecord*>(records)),
            D3DRM_OK);
  // The corners (0, 0, 0) and (1, 1, 0) each occur twice, so merging takes 6 vertices to 4. The
  // faces are pointed at the merged vertices and both remain.
  ASSERT_EQ(builder->GenerateNormals(1, D3DRMGENERATENORMALS_PRECOMPACT), D3DRM_OK);
  EXPECT_EQ(builder->GetVertexCount(), 4);
  EXPECT_EQ(builder->GetFaceCount(), 2);
  // Nothing is left to merge, so a further pass must keep the count.
  EXPECT_EQ(builder->Optimize(0), D3DRM_OK);
  EXPECT_EQ(builder->GetVertexCount(), 4);
}

// ---- The look of faces -------------------------------------------------------------

TEST_F(MeshBuilderTest, BuilderSettingsReachEveryFace) {
  Held<IDirect3DRMMeshBuilder3> cube(NewCube());
  Held<IDirect3DRMMaterial2> material;
  ASSERT_EQ(rm3_->CreateMaterial(5, &material), D3DRM_OK);
  ASSERT_EQ(cube->SetColorRGB(1, 0, 0), D3DRM_OK);
  ASSERT_EQ(cube->SetMaterial(material), D3DRM_OK);
  for (DWORD i = 0; i < 6; ++i) {
    Held<IDirect3DRMFace2> face;
    ASSERT_EQ(cube->GetFace(i, &face), D3DRM_OK);
    EXPECT_EQ(face->GetColor(), 0xFFFF0000u);
    Held<IDirect3DRMMaterial2> got;
    ASSERT_EQ(face->GetMaterial(&got), D3DRM_OK);
    // The face hands back the very material object that was set on the builder, not a copy.
    EXPECT_EQ(got.p, material.p);
  }
}

TEST_F(MeshBuilderTest, AFaceIsALiveViewOfItsBuilder) {
  Held<IDirect3DRMMeshBuilder3> cube(NewCube());
  Held<IDirect3DRMFace2> face;
  ASSERT_EQ(cube->GetFace(3, &face), D3DRM_OK);
  ASSERT_EQ(face->SetColor(0xFF00FF00), D3DRM_OK);
  ASSERT_EQ(face->SetTextureCoordinates(0, 0.25f, 0.75f), D3DRM_OK);
  // A second face object for the same index sees the colour set through the first, because the
  // data belongs to the builder.
  Held<IDirect3DRMFace2> again;
  ASSERT_EQ(cube->GetFace(3, &again), D3DRM_OK);
  EXPECT_EQ(again->GetColor(), 0xFF00FF00u);
  D3DVALUE u = 0, v = 0;
  // Texture coordinates are stored with the vertex, so the face's corner 0 is looked up by its
  // index in the builder. Other faces that use this vertex change with it.
  ASSERT_EQ(cube->GetTextureCoordinates(face->GetVertexIndex(0), &u, &v), D3DRM_OK);
  EXPECT_EQ(u, 0.25f);
  EXPECT_EQ(v, 0.75f);
}

TEST_F(MeshBuilderTest, QualityIsKeptAndCheckedAndTheOlderInterfaceAgrees) {
  Held<IDirect3DRMMeshBuilder3> cube(NewCube());
  EXPECT_EQ(cube->GetQuality(), D3DRMRENDER_GOURAUD);
  ASSERT_EQ(cube->SetQuality(D3DRMRENDER_UNLITFLAT), D3DRM_OK);
  // A refused value must leave the former quality in place, which the older interface confirms
  // below.
  EXPECT_EQ(cube->SetQuality(0x10000), D3DRMERR_BADVALUE);
  Held<IDirect3DRMMeshBuilder> older;
  ASSERT_EQ(cube->QueryInterface(IID_IDirect3DRMMeshBuilder, reinterpret_cast<void**>(&older)), S_OK);
  EXPECT_EQ(older->GetQuality(), D3DRMRENDER_UNLITFLAT);
  EXPECT_EQ(older->GetFaceCount(), 6);
  Held<IDirect3DRMFaceArray> faces;
  ASSERT_EQ(older->GetFaces(&faces), D3DRM_OK);
  EXPECT_EQ(faces->GetSize(), 6u);
}

TEST_F(MeshBuilderTest, EmptyRemovesEverything) {
  Held<IDirect3DRMMeshBuilder3> cube(NewCube());
  ASSERT_EQ(cube->Empty(0), D3DRM_OK);
  EXPECT_EQ(cube->GetFaceCount(), 0);
  EXPECT_EQ(cube->GetVertexCount(), 0);
}

TEST_F(MeshBuilderTest, AddMeshBuilderAppendsAndMayAddItself) {
  Held<IDirect3DRMMeshBuilder3> cube(NewCube());
  // Source and target are the same builder, so the amount to copy has to be settled before the
  // lists grow. The counts double: 6 to 12 faces and 8 to 16 vertices.
  ASSERT_EQ(cube->AddMeshBuilder(cube, 0), D3DRM_OK);
  EXPECT_EQ(cube->GetFaceCount(), 12);
  EXPECT_EQ(cube->GetVertexCount(), 16);
  Held<IDirect3DRMFace2> copy;
  ASSERT_EQ(cube->GetFace(6, &copy), D3DRM_OK);
  // Face 6 is the copy of face 0. Its indices are moved up by the 8 vertices that were there
  // before, so corner 0 goes from vertex 0 to 8 and the copy doesn't lean on the original's
  // vertices.
  EXPECT_EQ(copy->GetVertexIndex(0), 8);
}

}  // namespace
