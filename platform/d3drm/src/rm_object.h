// The shared implementation of IUnknown and IDirect3DRMObject.
//
// A retained-mode object class derives from RMObject<Interfaces...>, where
// each interface derives from IDirect3DRMObject (or, for the arrays, from
// IUnknown only: see ComObject). The overriders here serve every interface
// at once, so all of an object's interfaces share one reference count, one
// name and one set of destroy callbacks. The class says which interfaces it
// answers to in FindInterface.
#pragma once

#include <d3drm/d3drm_object.h>
#include <ddraw/ddraw_errors.h>

#include <atomic>
#include <string>
#include <utility>
#include <vector>

namespace d3drm {

// Copies `text` for GetName and GetClassName: the needed size with a null
// buffer, else the text when it fits.
HRESULT CopyName(const std::string& text, LPDWORD size, LPSTR buffer);

template <class... Interfaces>
class ComObject : public Interfaces... {
 public:
  HRESULT QueryInterface(REFIID iid, void** object) override {
    if (object == nullptr) return E_POINTER;
    *object = FindInterface(iid);
    if (*object == nullptr) return E_NOINTERFACE;
    AddRef();
    return S_OK;
  }
  ULONG AddRef() override { return references_.fetch_add(1, std::memory_order_relaxed) + 1; }
  ULONG Release() override {
    const ULONG left = references_.fetch_sub(1, std::memory_order_acq_rel) - 1;
    if (left == 0) {
      BeforeDestruction();
      delete this;
    }
    return left;
  }

 protected:
  ComObject() = default;
  virtual ~ComObject() = default;
  ComObject(const ComObject&) = delete;
  ComObject& operator=(const ComObject&) = delete;

  // The interface pointer for `iid`, or null. Called without a reference.
  virtual void* FindInterface(REFIID iid) = 0;
  // Runs once, just before the object is deleted.
  virtual void BeforeDestruction() {}

 private:
  std::atomic<ULONG> references_{1};
};

template <class... Interfaces>
class RMObject : public ComObject<Interfaces...> {
 public:
  HRESULT AddDestroyCallback(D3DRMOBJECTCALLBACK callback, void* argument) override {
    if (callback == nullptr) return D3DRMERR_BADVALUE;
    destroyCallbacks_.push_back({callback, argument});
    return D3DRM_OK;
  }
  HRESULT DeleteDestroyCallback(D3DRMOBJECTCALLBACK callback, void* argument) override {
    for (auto it = destroyCallbacks_.begin(); it != destroyCallbacks_.end(); ++it) {
      if (it->first == callback && it->second == argument) {
        destroyCallbacks_.erase(it);
        return D3DRM_OK;
      }
    }
    return D3DRMERR_NOTFOUND;
  }
  HRESULT SetAppData(DWORD data) override {
    appData_ = data;
    return D3DRM_OK;
  }
  DWORD GetAppData() override { return appData_; }
  HRESULT SetName(LPCSTR name) override {
    name_ = name != nullptr ? name : "";
    return D3DRM_OK;
  }
  HRESULT GetName(LPDWORD size, LPSTR name) override { return CopyName(name_, size, name); }
  HRESULT GetClassName(LPDWORD size, LPSTR name) override { return CopyName(ClassName(), size, name); }

  const std::string& Name() const { return name_; }

 protected:
  virtual const char* ClassName() const = 0;
  // The interface that destroy callbacks receive.
  virtual IDirect3DRMObject* ObjectInterface() = 0;

  void BeforeDestruction() override {
    // A callback may look at the object but must not keep it.
    auto callbacks = std::move(destroyCallbacks_);
    for (const auto& [callback, argument] : callbacks) callback(ObjectInterface(), argument);
  }

 private:
  std::string name_;
  DWORD appData_ = 0;
  std::vector<std::pair<D3DRMOBJECTCALLBACK, void*>> destroyCallbacks_;
};

}  // namespace d3drm
