// Reading a component's published properties the way form reading does.
//
// There is no form file format here: the caller's function sets the
// properties. Around it the loader does what the framework's reader does:
//   1. the component and every component it owns get csLoading and csReading;
//      a component created during the read with a reading owner gets them too;
//   2. `readProperties` runs;
//   3. csReading is cleared and Loaded() runs on each of those components, the
//      root first, then the others in the order they were met; each Loaded
//      clears its component's csLoading.
// When `readProperties` throws, the flags are cleared, no Loaded runs and the
// exception passes on.
#pragma once

#include <functional>

class TComponent;

class TComponentLoader {
 public:
  static void Load(TComponent* root, const std::function<void()>& readProperties);

  // The reading in progress on this thread, if any (used by TComponent when a
  // component is inserted into an owner that is being read).
  static void Enlist(TComponent* component);
  static void Forget(TComponent* component);

 private:
  static void Mark(TComponent* component);
  static void EndReading(TComponent* component);
  static void Abandon(TComponent* component);
};
