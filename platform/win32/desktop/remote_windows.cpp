/*
 * Holds one shared provider behind a mutex and hands out shared ownership, so a caller's snapshot
 * outlives a replacement made meanwhile.
 */
#include "remote_windows.h"

#include <mutex>

namespace win32 {

namespace {

std::mutex providerMutex;
std::shared_ptr<const RemoteWindowProvider> installedProvider;

}  // namespace

void SetRemoteWindowProvider(RemoteWindowProvider provider) {
  std::shared_ptr<const RemoteWindowProvider> next;
  // With none of these callbacks set, next stays null and the installed provider is cleared.
  if (provider.find || provider.send || provider.post || provider.isWindow)
    next = std::make_shared<const RemoteWindowProvider>(std::move(provider));
  std::lock_guard lock(providerMutex);
  installedProvider = std::move(next);
}

std::shared_ptr<const RemoteWindowProvider> CurrentRemoteWindowProvider() {
  std::lock_guard lock(providerMutex);
  return installedProvider;
}

}  // namespace win32
