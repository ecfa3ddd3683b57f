// Numbers carried as the objects of list items.
//
// The engine's mode list, the glasses' mode list and the cursor chooser all
// attach a number (a mode, a cursor value) to each item in place of an
// object pointer; the form's choosers pass that number on, never the item's
// position.
#pragma once

#include <vcl/object.h>

#include <cstdint>

namespace pairdemo {

inline int NumberOfItem(const TObject* item) {
  return static_cast<int>(reinterpret_cast<std::intptr_t>(item));
}

inline TObject* ItemOfNumber(int number) {
  return reinterpret_cast<TObject*>(static_cast<std::intptr_t>(number));
}

}  // namespace pairdemo
