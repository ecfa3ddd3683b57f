// TComponent: a named object with an owner that frees it.
//
// An owner keeps the list of the components it owns and destroys them when it
// is destroyed itself; a component destroyed first leaves its owner's list, so
// every component is freed exactly once. ComponentState tells whether the
// component lives in a form designer (csDesigning) and whether its published
// properties are being read (csLoading); Loaded() runs once they are all set
// (see component_loader.h for the helper that does what form reading does).
#pragma once

#include <vector>

#include "vcl/ansi_string.h"
#include "vcl/persistent.h"
#include "vcl/set.h"

enum TComponentStateFlag {
  csLoading,
  csReading,
  csWriting,
  csDestroying,
  csDesigning,
  csAncestor,
  csUpdating,
  csFixups,
  csFreeNotification,
  csInline,
  csDesignInstance,
};
using TComponentState = Set<TComponentStateFlag>;

enum TOperation { opInsert, opRemove };

class TComponent : public TPersistent {
 public:
  explicit TComponent(TComponent* owner);
  ~TComponent() override;

  const AnsiString& Name() const { return name_; }
  // Raises EComponentError when another component of the same owner already
  // has this name (names compare without regard to case; empty names may
  // repeat).
  void SetName(const AnsiString& name);

  TComponent* Owner() const { return owner_; }
  int ComponentCount() const { return static_cast<int>(components_.size()); }
  // Raises EListError for an index out of range.
  TComponent* Components(int index) const;
  int ComponentIndex() const;
  TComponent* FindComponent(const AnsiString& name) const;

  TComponentState ComponentState() const { return state_; }

  // Moves a component to this owner (InsertComponent) or takes it off
  // (RemoveComponent, after which nothing frees it automatically).
  void InsertComponent(TComponent* component);
  void RemoveComponent(TComponent* component);
  // Frees every owned component, last inserted first.
  void DestroyComponents();

  // Puts this component and, when `children` is set, all the components it
  // owns in or out of design mode: what a form designer does to the
  // components it shows.
  void SetDesigning(bool designing, bool children = true);

  // Asks to be told (Notification with opRemove) when `component` goes away,
  // even if it belongs to another owner.
  void FreeNotification(TComponent* component);
  void RemoveFreeNotification(TComponent* component);

 protected:
  // Runs after the published properties were read; clears csLoading.
  virtual void Loaded();
  // Tells of a component inserted into or removed from this owner, and of the
  // destruction of a component this one asked FreeNotification of.
  virtual void Notification(TComponent* component, TOperation operation);
  TPersistent* GetOwner() override { return owner_; }

  void SetComponentState(TComponentState state) { state_ = state; }

 private:
  friend class TComponentLoader;

  void Insert(TComponent* component);
  void Remove(TComponent* component);
  void NotifyDestruction();

  AnsiString name_;
  TComponent* owner_ = nullptr;
  std::vector<TComponent*> components_;
  std::vector<TComponent*> free_notifies_;  // both directions of FreeNotification
  TComponentState state_;
};
