// TD3Visuals, the control's owning list of scene objects, and
// TD3VisualsList, a group of visuals that is itself a visual (unit Objects).
//
// Slots emptied by Delete hold null and receive the next visual added. A
// visual added to TD3Visuals becomes the control's (FPanel) and is shown.
// Adding by file name picks the model kind by a case-sensitive test on the
// whole name: a name containing ".x" is loaded as a DirectX file (a
// progressive mesh or a set of detail levels); one containing ".3ds" (and
// no ".x") is converted by the conv3ds program first (see
// model_conversion.h); any other name raises EInOutError "<name> :
// Unsupported file format". The model goes into FModels (without a model
// list, the list keeps it and frees it after its visuals); the new visual is
// named after the file name as given. A file that cannot be loaded at all
// adds nothing to either list.
//
// A group's setters act on its own object and then on every member; members
// keep their own frames, so SetOwner re-parents each member, and a group's
// move shifts every member by the same offset. The group owns no member.
#pragma once

#include <objects/d3_visual.h>

#include <memory>
#include <vector>

class TD3Model;
class TD3Models;

class TD3Visuals : public std::vector<TD3Visual*> {
 public:
  TD3Visuals() = default;
  virtual ~TD3Visuals();

  TD3Visuals(const TD3Visuals&) = delete;
  TD3Visuals& operator=(const TD3Visuals&) = delete;

  // Each returns the slot that received the visual.
  virtual int Add(TD3Model* model, AnsiString name);
  virtual int Add(TD3Visual* visual);
  virtual int Add(AnsiString fileName);
  // Frees the visual of the slot; an index out of range does nothing.
  virtual void Delete(int index);
  // Add(file name) for every line of the list file, in order; a failing
  // line's exception passes through with the lines before it kept.
  virtual void LoadFromFile(AnsiString listFileName);

  TD3Models* FModels = nullptr;
  TStereoControl* FPanel = nullptr;

 private:
  // Models loaded from files while there is no model list to take them.
  std::vector<std::unique_ptr<TD3Model>> FOwnModels;
};

class TD3VisualsList : public std::vector<TD3Visual*>, public TD3Visual {
 public:
  TD3VisualsList();
  ~TD3VisualsList() override = default;

  void SetVelocity(D3DVECTOR velocity) override;
  void SetPosition(D3DVECTOR position) override;
  void SetDirection(D3DVECTOR direction) override;
  void SetUp(D3DVECTOR up) override;
  void SetRotation(D3DVECTOR rotation) override;
  void SetScale(D3DVECTOR scale) override;
  void SetColor(TColor color) override;
  void SetOwner(TD3Visual* owner) override;
  void SetVisible(bool visible) override;
  void SetName(AnsiString name) override;

  // The slot that received the member, which is shown.
  virtual int Add(TD3Visual* visual);
  // Empties the slot; the visual stays as it is. Out of range: nothing.
  virtual void Delete(int index);

 private:
  template <class Setter>
  void ForEachMember(Setter setter) {
    for (TD3Visual* member : static_cast<std::vector<TD3Visual*>&>(*this))
      if (member != nullptr) setter(member);
  }
};
