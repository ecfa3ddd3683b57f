/*
 * Keeps two process-wide lists of callbacks, one for DirectDraw objects and one for surfaces, that
 * answer interface ids on behalf of those objects. The Add functions return an id that the
 * matching Remove takes back, and the Ask functions try the callbacks in order of adding until one
 * gives a result other than E_NOINTERFACE. Each list has its own mutex and its own numbering, so
 * an id from one list must not be used on the other.
 */
#include "extensions.h"

#include <ddraw/interface_extensions.h>

#include <map>
#include <mutex>
#include <vector>

namespace ddraw {
namespace {

template <class Provider>
class ProviderList {
 public:
  int Add(Provider provider) {
    std::lock_guard lock(mutex_);
    const int id = nextId_++;
    providers_.emplace(id, std::move(provider));
    return id;
  }
  void Remove(int id) {
    std::lock_guard lock(mutex_);
    // An unknown id is ignored. An Ask that took its snapshot earlier can still call the removed
    // provider.
    providers_.erase(id);
  }
  // A copy, so that providers run without the list's lock.
  std::vector<Provider> Snapshot() {
    std::lock_guard lock(mutex_);
    std::vector<Provider> out;
    for (const auto& [id, provider] : providers_) out.push_back(provider);
    return out;
  }

 private:
  std::mutex mutex_;
  std::map<int, Provider> providers_;  // ids grow: the map keeps the order of adding
  int nextId_ = 1;
};

ProviderList<DirectDrawInterfaceProvider>& DirectDrawProviders() {
  // Created on first use and never freed, so providers can still be removed while static objects
  // are being destroyed.
  static auto* list = new ProviderList<DirectDrawInterfaceProvider>;
  return *list;
}

ProviderList<SurfaceInterfaceProvider>& SurfaceProviders() {
  static auto* list = new ProviderList<SurfaceInterfaceProvider>;
  return *list;
}

template <class Provider, class Object>
HRESULT Ask(ProviderList<Provider>& list, Object* object, REFIID iid, void** out) {
  for (const Provider& provider : list.Snapshot()) {
    const HRESULT result = provider(object, iid, out);
    // Any other result ends the search, a failure included, and *out stays as that provider left
    // it.
    if (result != E_NOINTERFACE) return result;
  }
  *out = nullptr;
  return E_NOINTERFACE;
}

}  // namespace

int AddDirectDrawInterfaceProvider(DirectDrawInterfaceProvider provider) {
  return DirectDrawProviders().Add(std::move(provider));
}
void RemoveDirectDrawInterfaceProvider(int id) { DirectDrawProviders().Remove(id); }
int AddSurfaceInterfaceProvider(SurfaceInterfaceProvider provider) {
  return SurfaceProviders().Add(std::move(provider));
}
void RemoveSurfaceInterfaceProvider(int id) { SurfaceProviders().Remove(id); }

HRESULT AskDirectDrawProviders(IDirectDraw4* directDraw, REFIID iid, void** object) {
  return Ask(DirectDrawProviders(), directDraw, iid, object);
}
HRESULT AskSurfaceProviders(IDirectDrawSurface4* surface, REFIID iid, void** object) {
  return Ask(SurfaceProviders(), surface, iid, object);
}

}  // namespace ddraw
