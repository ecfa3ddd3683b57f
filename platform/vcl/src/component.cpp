/*
 * Keeps the ownership tree of components: an owner lists its components and deletes them in its
 * own destructor, so a component's owner_ and its place in that list change together. Insertions
 * and removals travel down the tree through Notification. Components that asked for it also hear
 * of a destruction through free-notification lists, which are kept in pairs. An owner that is
 * reading or designing passes that state on to a component inserted into it.
 */
#include "vcl/component.h"

#include <algorithm>
#include <cctype>

#include "vcl/component_loader.h"
#include "vcl/exceptions.h"

namespace {

// The size test comes first so that std::equal cannot run past the end of b. Taking unsigned char
// keeps the argument of tolower within its valid range.
bool SameName(const AnsiString& a, const AnsiString& b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](unsigned char x, unsigned char y) {
           return std::tolower(x) == std::tolower(y);
         });
}

}  // namespace

TComponent::TComponent(TComponent* owner) {
  if (owner) owner->InsertComponent(this);
}

// The order matters: a load in progress forgets the component first, and listeners are told while
// owner_ is still set and the owned components still exist.
TComponent::~TComponent() {
  state_ << csDestroying;
  TComponentLoader::Forget(this);
  NotifyDestruction();
  DestroyComponents();
  if (owner_) owner_->RemoveComponent(this);
}

void TComponent::SetName(const AnsiString& name) {
  if (name == name_) return;
  if (owner_ && !name.empty()) {
    // Only siblings under the same owner must differ, ignoring case. The throw comes before name_
    // is assigned, so a refused name leaves the old one in place.
    for (TComponent* sibling : owner_->components_)
      if (sibling != this && SameName(sibling->name_, name))
        throw EComponentError("A component named " + name + " already exists");
  }
  name_ = name;
}

TComponent* TComponent::Components(int index) const {
  if (index < 0 || index >= ComponentCount())
    throw EListError("List index out of bounds (" + std::to_string(index) + ")");
  return components_[static_cast<std::size_t>(index)];
}

int TComponent::ComponentIndex() const {
  if (!owner_) return -1;
  const auto& list = owner_->components_;
  const auto found = std::find(list.begin(), list.end(), this);
  return found == list.end() ? -1 : static_cast<int>(found - list.begin());
}

TComponent* TComponent::FindComponent(const AnsiString& name) const {
  if (name.empty()) return nullptr;
  for (TComponent* component : components_)
    if (SameName(component->name_, name)) return component;
  return nullptr;
}

void TComponent::InsertComponent(TComponent* component) {
  if (!component || component->owner_ == this) return;
  // Leaving the old owner first keeps the component out of two lists, where both owners would
  // delete it.
  if (component->owner_) component->owner_->RemoveComponent(component);
  Insert(component);
  if (state_.Contains(csReading)) TComponentLoader::Enlist(component);
  if (state_.Contains(csDesigning)) component->SetDesigning(true);
  Notification(component, opInsert);
}

void TComponent::RemoveComponent(TComponent* component) {
  if (!component || component->owner_ != this) return;
  // Handlers run while the component is still listed and still has its owner.
  Notification(component, opRemove);
  Remove(component);
}

void TComponent::DestroyComponents() {
  // Each destructor takes its component off the list, so the list shrinks
  // even when a component frees a sibling it holds.
  while (!components_.empty()) {
    TComponent* last = components_.back();
    // Clearing owner_ before the delete keeps the destructor from calling back into this owner.
    Remove(last);
    delete last;
  }
}

void TComponent::SetDesigning(bool designing, bool children) {
  if (designing)
    state_ << csDesigning;
  else
    state_ >> csDesigning;
  if (children)
    for (TComponent* component : components_) component->SetDesigning(designing, true);
}

void TComponent::FreeNotification(TComponent* component) {
  if (!component || component == this) return;
  if (std::find(free_notifies_.begin(), free_notifies_.end(), component) == free_notifies_.end())
    free_notifies_.push_back(component);
  // Both sides record each other, so whichever dies first can erase itself from the other's list.
  auto& theirs = component->free_notifies_;
  if (std::find(theirs.begin(), theirs.end(), this) == theirs.end()) theirs.push_back(this);
  state_ << csFreeNotification;
}

void TComponent::RemoveFreeNotification(TComponent* component) {
  if (!component) return;
  std::erase(free_notifies_, component);
  std::erase(component->free_notifies_, this);
}

void TComponent::Loaded() { state_ >> csLoading; }

void TComponent::Notification(TComponent* component, TOperation operation) {
  if (operation == opRemove) std::erase(free_notifies_, component);
  // The loop walks a copy, because a handler may add or remove components.
  for (TComponent* owned : std::vector<TComponent*>(components_))
    if (owned != component) owned->Notification(component, operation);
}

void TComponent::Insert(TComponent* component) {
  components_.push_back(component);
  component->owner_ = this;
}

void TComponent::Remove(TComponent* component) {
  std::erase(components_, component);
  component->owner_ = nullptr;
}

void TComponent::NotifyDestruction() {
  // Tell the owner first (its list is where most references live), then every
  // component that asked to know.
  if (owner_) owner_->Notification(this, opRemove);
  while (!free_notifies_.empty()) {
    TComponent* other = free_notifies_.back();
    // Popping before the call keeps the loop valid if the handler changes the list.
    free_notifies_.pop_back();
    std::erase(other->free_notifies_, this);
    other->Notification(this, opRemove);
  }
}
