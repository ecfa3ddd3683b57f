/*
 * Stores three floats and, after each write through a setter, calls the bound OnChange if there is
 * one; construction reports nothing.
 */
#include <properties/d3_vector.h>
#include <properties/published_classes.h>

TD3Vector::TD3Vector(float x, float y, float z) : FX(x), FY(y), FZ(z) { PublishPropertyClasses(); }

void TD3Vector::SetX(float x) {
  FX = x;
  Report(cvX);
}

void TD3Vector::SetY(float y) {
  FY = y;
  Report(cvY);
}

void TD3Vector::SetZ(float z) {
  FZ = z;
  Report(cvZ);
}

void TD3Vector::SetVector(D3DVECTOR v) {
  FX = v.x;
  FY = v.y;
  FZ = v.z;
  // Reported once, after all three are stored, so a handler reads the complete new vector.
  Report(cvAll);
}

void TD3Vector::Assign(TPersistent* source) {
  if (auto* vector = dynamic_cast<TD3Vector*>(source)) {
    SetVector(vector->Vector());
    return;
  }
  TPersistent::Assign(source);
}

void TD3Vector::Report(CHANGEVECTOR what) {
  if (OnChange) OnChange(this, what);
}
