// TD3Vector: a three-float vector that reports its changes.
//
// The camera property object binds the OnChange of its vectors, so that a
// host that changes one component of, say, the camera position moves the
// scene camera at once. A vector made on its own reports to nobody.
#pragma once

#include <d3d/d3d_types.h>

#include <vcl/persistent.h>

#include <functional>

// Which part of a vector changed.
enum CHANGEVECTOR { cvX = 1, cvY = 2, cvZ = 3, cvAll = 4 };

class TD3Vector;
using TD3VectorChangeEvent = std::function<void(TD3Vector* sender, CHANGEVECTOR what)>;

class TD3Vector : public TPersistent {
 public:
  TD3Vector(float x, float y, float z);

  float x() const { return FX; }
  float y() const { return FY; }
  float z() const { return FZ; }
  D3DVECTOR Vector() const { return D3DVECTOR{FX, FY, FZ}; }

  // Each writer stores its part, then reports it (cvX, cvY, cvZ or cvAll
  // for the whole vector) when OnChange is assigned.
  void SetX(float x);
  void SetY(float y);
  void SetZ(float z);
  void SetVector(D3DVECTOR v);

  // Copies another vector's three components (one cvAll report).
  void Assign(TPersistent* source) override;

  TD3VectorChangeEvent OnChange;  // unassigned by default

 private:
  void Report(CHANGEVECTOR what);

  float FX;
  float FY;
  float FZ;
};
