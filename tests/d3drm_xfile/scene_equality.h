// Whether two scenes hold the same frames and meshes, names aside: the
// property a write and a read must keep (the writer turns names into
// identifiers, and writes a mesh that several frames share once per frame).
// Shared by the corpus test and the fuzzer.
#pragma once

#include <xfile/scene.h>

namespace xfile::test {

inline Mesh WithoutNames(Mesh mesh) {
  mesh.name.clear();
  for (auto& material : mesh.materials) material.name.clear();
  return mesh;
}

inline bool SameFrame(const Scene& a, const Frame& x, const Scene& b, const Frame& y) {
  if (!(x.transform == y.transform) || x.meshes.size() != y.meshes.size() || x.children.size() != y.children.size())
    return false;
  for (std::size_t i = 0; i < x.meshes.size(); ++i)
    if (!(WithoutNames(a.meshes[x.meshes[i]]) == WithoutNames(b.meshes[y.meshes[i]]))) return false;
  for (std::size_t i = 0; i < x.children.size(); ++i)
    if (!SameFrame(a, x.children[i], b, y.children[i])) return false;
  return true;
}

inline bool SameScene(const Scene& a, const Scene& b) {
  if (a.roots.size() != b.roots.size()) return false;
  for (std::size_t i = 0; i < a.roots.size(); ++i)
    if (!SameFrame(a, a.roots[i], b, b.roots[i])) return false;
  return true;
}

}  // namespace xfile::test
