/*
 * Lets either side of an assignment do the copying: the default Assign passes the work to the
 * source's AssignTo, whose default throws an EConvertError naming both classes.
 */
#include "vcl/persistent.h"

#include "vcl/exceptions.h"

namespace {

[[noreturn]] void RaiseAssignError(TPersistent* source, TPersistent* dest) {
  const AnsiString sourceName = source ? source->ClassName() : AnsiString("nil");
  throw EConvertError("Cannot assign a " + sourceName + " to a " + dest->ClassName());
}

}  // namespace

void TPersistent::Assign(TPersistent* source) {
  if (source == nullptr) RaiseAssignError(nullptr, this);
  source->AssignTo(this);
}

void TPersistent::AssignTo(TPersistent* dest) { RaiseAssignError(this, dest); }
