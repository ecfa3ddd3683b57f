#include "vcl/component_loader.h"

#include <algorithm>
#include <vector>

#include "vcl/component.h"

namespace {

// The components being read on this thread, in the order they were met; null
// when no reading is in progress.
thread_local std::vector<TComponent*>* tReading = nullptr;

}  // namespace

void TComponentLoader::Mark(TComponent* component) { component->state_ << csLoading << csReading; }
void TComponentLoader::EndReading(TComponent* component) { component->state_ >> csReading; }
void TComponentLoader::Abandon(TComponent* component) {
  component->state_ >> csReading >> csLoading;
}

void TComponentLoader::Enlist(TComponent* component) {
  if (!tReading) return;
  if (std::find(tReading->begin(), tReading->end(), component) != tReading->end()) return;
  tReading->push_back(component);
  Mark(component);
}

void TComponentLoader::Forget(TComponent* component) {
  if (tReading) std::erase(*tReading, component);
}

void TComponentLoader::Load(TComponent* root, const std::function<void()>& readProperties) {
  std::vector<TComponent*> reading;
  std::vector<TComponent*>* outer = tReading;
  tReading = &reading;

  // The root and everything it owns, depth first.
  std::vector<TComponent*> pending{root};
  while (!pending.empty()) {
    TComponent* component = pending.back();
    pending.pop_back();
    Enlist(component);
    for (int i = component->ComponentCount() - 1; i >= 0; --i) pending.push_back(component->Components(i));
  }

  try {
    if (readProperties) readProperties();
  } catch (...) {
    for (TComponent* component : reading) Abandon(component);
    tReading = outer;
    throw;
  }
  tReading = outer;

  for (TComponent* component : reading) EndReading(component);
  // Loaded may create or free components; walk a copy and skip the freed ones
  // (their destructors took them off `reading`).
  std::vector<TComponent*> toLoad = reading;
  tReading = &reading;
  for (TComponent* component : toLoad) {
    if (std::find(reading.begin(), reading.end(), component) == reading.end()) continue;
    component->Loaded();
  }
  tReading = outer;
}
