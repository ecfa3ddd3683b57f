#include <objects/object_name.h>

#include <vector>

AnsiString ObjectName(IDirect3DRMObject* object) {
  if (object == nullptr) return {};
  // The object refuses a buffer that is too small instead of cutting the
  // name, so ask for the size first.
  DWORD size = 0;
  if (FAILED(object->GetName(&size, nullptr)) || size <= 1) return {};
  std::vector<char> name(size);
  if (FAILED(object->GetName(&size, name.data()))) return {};
  name.back() = '\0';
  return AnsiString(name.data());
}
