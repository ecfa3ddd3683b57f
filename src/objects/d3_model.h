// TD3Model, the base of the models a visual shows, and TD3Models, the
// control's owning list of models (unit Models).
//
// A model is mesh data that many visuals can show. Whenever a visual's
// visibility or detail level changes it calls its model's AttachTo, which
// puts the right mesh into the visual's frame (FMeshVisual) and, for the
// visual's first mesh, records the mesh's bounding sphere (FCenter,
// FRadius). The kinds: TD3XModel (discrete levels of detail) and
// TD3PMModel (a progressive mesh), in d3_xmodel.h; the triangle array.
//
// A model must outlive every visual that shows it.
#pragma once

#include <vcl/ansi_string.h>

#include <vector>

class TD3Visual;

class TD3Model {
 public:
  TD3Model();
  virtual ~TD3Model() = default;

  TD3Model(const TD3Model&) = delete;
  TD3Model& operator=(const TD3Model&) = delete;

  // Puts the mesh for the visual's state into its frame; nothing here.
  virtual void AttachTo(TD3Visual* visual);

  static int IDCount;

  AnsiString FName;
  int FID = 0;
  // The detail can vary, so choosing a detail for its visuals is worth it.
  bool FDetailEnabled = false;
};

// Slots emptied by Delete hold null and are filled again by the next Add.
// The list owns its models.
class TD3Models : public std::vector<TD3Model*> {
 public:
  TD3Models() = default;
  virtual ~TD3Models();

  TD3Models(const TD3Models&) = delete;
  TD3Models& operator=(const TD3Models&) = delete;

  // The slot that received the model.
  virtual int Add(TD3Model* model);
  // A TD3XModel of the file; the model's exceptions pass through.
  virtual int Add(AnsiString fileName);
  // Frees the model of the slot; an index out of range does nothing.
  virtual void Delete(int index);
  // Add(file name) for every line of the list file, in order.
  virtual void LoadFromFile(AnsiString listFileName);
};

// The first empty slot of `slots`, or a new one at the end, now holding
// `item`; returns its index. Both kinds of list fill their slots this way.
template <class T>
int StoreInFirstEmptySlot(std::vector<T*>& slots, T* item) {
  for (std::size_t i = 0; i < slots.size(); ++i) {
    if (slots[i] == nullptr) {
      slots[i] = item;
      return static_cast<int>(i);
    }
  }
  slots.push_back(item);
  return static_cast<int>(slots.size() - 1);
}
