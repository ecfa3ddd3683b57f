// Bounding boxes and the progressive-mesh probe.
#include "service3d.h"

#include <cmath>
#include <cstdio>
#include <cstring>

void Box2Radius(const D3DRMBOX* box, D3DVECTOR* center, float* radius) {
  if (box == nullptr || center == nullptr || radius == nullptr) return;
  center->x = (box->min.x + box->max.x) * 0.5f;
  center->y = (box->min.y + box->max.y) * 0.5f;
  center->z = (box->min.z + box->max.z) * 0.5f;
  const double dx = box->max.x - box->min.x;
  const double dy = box->max.y - box->min.y;
  const double dz = box->max.z - box->min.z;
  *radius = static_cast<float>(0.5 * std::sqrt(dx * dx + dy * dy + dz * dz));
}

bool IsProgressiveMesh(const char* fileName) {
  constexpr std::size_t kProbeBytes = 200;
  if (fileName == nullptr) return false;
  std::FILE* file = std::fopen(fileName, "rb");
  if (file == nullptr) return false;
  // One byte more than is read, so that the last string always ends.
  char block[kProbeBytes + 1] = {};
  const std::size_t read = std::fread(block, 1, kProbeBytes, file);
  std::fclose(file);
  block[read] = '\0';

  // The header of a mesh file is a series of zero-terminated strings; the
  // template name may follow a binary prefix.
  for (std::size_t offset = 0; offset < kProbeBytes - 1; offset += std::strlen(block + offset) + 1)
    if (std::strstr(block + offset, "ProgressiveMesh") != nullptr) return true;
  return false;
}
