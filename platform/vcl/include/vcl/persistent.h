// TPersistent: an object whose state can be copied from another one.
//
// Assign(source) asks the source's class to copy itself into this object
// (AssignTo) when this class does not know the source; a pair that neither
// side knows raises EConvertError ("Cannot assign a TX to a TY").
#pragma once

#include "vcl/object.h"

class TPersistent : public TObject {
 public:
  virtual void Assign(TPersistent* source);

 protected:
  // Copies this object into `dest`; the base raises EConvertError.
  virtual void AssignTo(TPersistent* dest);
  // The owner of this object in the sense of streaming (none by default).
  virtual TPersistent* GetOwner() { return nullptr; }

  friend class TComponent;
};
