/*
 * Follows components through ownership, naming, design state and loading. Probe is the main tool:
 * it writes its own address to vectors held by the test when it is destroyed and when Loaded runs,
 * so the order and number of these events can be checked afterwards. Watcher does the same for
 * removal notices. The loading tests pass TComponentLoader::Load a callback that stands for
 * reading the properties and look at the state before, during and after it.
 */
#include "vcl/component.h"

#include <gtest/gtest.h>

#include <vector>

#include "vcl/component_loader.h"
#include "vcl/exceptions.h"

namespace {

// Records its destruction and its Loaded call into shared logs.
class Probe : public TComponent {
 public:
  // The vectors are borrowed and must outlive the probe, since its destructor writes to the first
  // one. `loaded` may be null, and Loaded calls are then not recorded.
  Probe(TComponent* owner, std::vector<Probe*>* destroyed, std::vector<Probe*>* loaded = nullptr)
      : TComponent(owner), destroyed_(destroyed), loaded_(loaded) {}
  ~Probe() override { destroyed_->push_back(this); }

  TComponentState StateAtLoaded;

 protected:
  void Loaded() override {
    // Copied before the base call, so it shows the state on entry to Loaded.
    StateAtLoaded = ComponentState();
    TComponent::Loaded();
    if (loaded_) loaded_->push_back(this);
  }

 private:
  std::vector<Probe*>* destroyed_;
  std::vector<Probe*>* loaded_;
};

class ComponentOwnership : public ::testing::Test {
 protected:
  std::vector<Probe*> destroyed;
};

// The grandchild belongs to a, not to owner, so owner counts two components. Deleting owner must
// still reach it through a, which makes four destructions.
TEST_F(ComponentOwnership, OwnerFreesEachComponentOnce) {
  auto* owner = new Probe(nullptr, &destroyed);
  auto* a = new Probe(owner, &destroyed);
  auto* b = new Probe(owner, &destroyed);
  auto* grandchild = new Probe(a, &destroyed);
  ASSERT_EQ(owner->ComponentCount(), 2);
  EXPECT_EQ(owner->Components(0), a);
  EXPECT_EQ(a->Owner(), owner);
  delete owner;
  ASSERT_EQ(destroyed.size(), 4u);
  // The owner's own destructor body runs first; components go last first.
  EXPECT_EQ(destroyed[0], owner);
  EXPECT_EQ(std::count(destroyed.begin(), destroyed.end(), a), 1);
  EXPECT_EQ(std::count(destroyed.begin(), destroyed.end(), b), 1);
  EXPECT_EQ(std::count(destroyed.begin(), destroyed.end(), grandchild), 1);
}

// Deleting a by hand must take it off its owner's list. If it stayed there, deleting the owner
// would free it a second time.
TEST_F(ComponentOwnership, ComponentDestroyedFirstLeavesItsOwner) {
  auto* owner = new Probe(nullptr, &destroyed);
  auto* a = new Probe(owner, &destroyed);
  auto* b = new Probe(owner, &destroyed);
  delete a;
  ASSERT_EQ(owner->ComponentCount(), 1);
  EXPECT_EQ(owner->Components(0), b);
  delete owner;
  EXPECT_EQ(destroyed.size(), 3u);
  EXPECT_EQ(std::count(destroyed.begin(), destroyed.end(), a), 1);
}

TEST_F(ComponentOwnership, ComponentMovesBetweenOwners) {
  Probe first(nullptr, &destroyed);
  Probe second(nullptr, &destroyed);
  auto* child = new Probe(&first, &destroyed);
  // Inserting into a second owner removes the child from the first without a separate call. If
  // both lists kept it, the two owners would each delete it at the end of the test.
  second.InsertComponent(child);
  EXPECT_EQ(first.ComponentCount(), 0);
  EXPECT_EQ(second.ComponentCount(), 1);
  EXPECT_EQ(child->Owner(), &second);
  EXPECT_THROW(first.Components(0), EListError);
}

// Names are compared without regard to case. A refused name leaves the old one in place, here the
// empty name, which both siblings had at the start without conflict.
TEST_F(ComponentOwnership, NamesAreUniqueAmongSiblings) {
  Probe owner(nullptr, &destroyed);
  auto* a = new Probe(&owner, &destroyed);
  auto* b = new Probe(&owner, &destroyed);
  a->SetName("Timer1");
  EXPECT_THROW(b->SetName("TIMER1"), EComponentError);
  EXPECT_EQ(b->Name(), "");
  EXPECT_EQ(owner.FindComponent("timer1"), a);
}

class Watcher : public TComponent {
 public:
  using TComponent::TComponent;
  // The component is being destroyed when this is set, so the pointer is good for comparing
  // addresses and not for use.
  TComponent* removed = nullptr;

 protected:
  void Notification(TComponent* component, TOperation operation) override {
    TComponent::Notification(component, operation);
    if (operation == opRemove) removed = component;
  }
};

TEST_F(ComponentOwnership, FreeNotificationTellsOfAnotherOwnersComponent) {
  Watcher watcher(nullptr);
  auto* other = new Probe(nullptr, &destroyed);
  // The two components have no owner in common, so this request is what links the watcher to the
  // other's destruction.
  watcher.FreeNotification(other);
  delete other;
  EXPECT_EQ(watcher.removed, other);
}

TEST(ComponentDesigning, SetDesigningReachesOwnedComponents) {
  std::vector<Probe*> destroyed;
  Probe owner(nullptr, &destroyed);
  auto* child = new Probe(&owner, &destroyed);
  owner.SetDesigning(true);
  EXPECT_EQ(owner.ComponentState(), TComponentState{csDesigning});
  EXPECT_TRUE(child->ComponentState().Contains(csDesigning));
  // A component inserted into a designing owner is designed too.
  auto* late = new Probe(&owner, &destroyed);
  EXPECT_TRUE(late->ComponentState().Contains(csDesigning));
  // The second argument keeps the change from reaching owned components: the owner loses
  // csDesigning while child still has it. The call above, without that argument, reached both.
  owner.SetDesigning(false, false);
  EXPECT_FALSE(owner.ComponentState().Contains(csDesigning));
  EXPECT_TRUE(child->ComponentState().Contains(csDesigning));
}

class ComponentLoading : public ::testing::Test {
 protected:
  std::vector<Probe*> destroyed;
  std::vector<Probe*> loaded;
};

TEST_F(ComponentLoading, LoadedRunsAfterPropertiesWithLoadingState) {
  Probe root(nullptr, &destroyed, &loaded);
  auto* child = new Probe(&root, &destroyed, &loaded);
  TComponentState duringRead;
  // The callback runs while the root is both loading and reading. Afterwards csReading is dropped
  // first, then Loaded runs for the root and next for its child with csLoading still set, and at
  // the end both states are empty.
  TComponentLoader::Load(&root, [&] {
    duringRead = root.ComponentState();
    EXPECT_TRUE(loaded.empty());
  });
  EXPECT_TRUE(duringRead.Contains(csLoading));
  EXPECT_TRUE(duringRead.Contains(csReading));
  ASSERT_EQ(loaded.size(), 2u);
  EXPECT_EQ(loaded[0], &root);
  EXPECT_EQ(loaded[1], child);
  EXPECT_EQ(root.StateAtLoaded, TComponentState{csLoading});
  EXPECT_TRUE(root.ComponentState().Empty());
  EXPECT_TRUE(child->ComponentState().Empty());
}

TEST_F(ComponentLoading, ComponentsCreatedDuringTheReadAreLoadedToo) {
  Probe root(nullptr, &destroyed, &loaded);
  Probe* created = nullptr;
  TComponentLoader::Load(&root, [&] {
    // Inserting into an owner that is loading gives the new component csLoading at once, and that
    // brings it into the round of Loaded calls after the root.
    created = new Probe(&root, &destroyed, &loaded);
    EXPECT_TRUE(created->ComponentState().Contains(csLoading));
  });
  ASSERT_EQ(loaded.size(), 2u);
  EXPECT_EQ(loaded[1], created);
}

// The exception passes through Load to the caller. The loading state must still be cleared, and
// Loaded must not run on components whose properties were read in part.
TEST_F(ComponentLoading, FailedReadClearsStateWithoutLoaded) {
  Probe root(nullptr, &destroyed, &loaded);
  EXPECT_THROW(TComponentLoader::Load(&root, [] { throw EConvertError("bad value"); }),
               EConvertError);
  EXPECT_TRUE(loaded.empty());
  EXPECT_TRUE(root.ComponentState().Empty());
}

}  // namespace
