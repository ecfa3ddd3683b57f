// TD3Camera, the visual whose frame is the viewport's camera, and TD3LODs,
// its table of level-of-detail thresholds (unit Camera).
//
// The camera owns the lens (full angle in degrees) and the front and back
// clipping distances and gives them to the control's viewport. It keeps the
// control's sky and ground panoramas centred on itself and scaled just
// inside the back plane. When detail evaluation is on and the table holds
// at least two thresholds, a camera move of more than 1 % of the back
// distance along some axis makes every visual of the control choose its
// detail again: the first threshold farther than the visual's bounding
// sphere gives its detail, and beyond the last one the detail is 0.
//
// The table is kept sorted by distance, nearest first; equal distances keep
// the order they were added in.
//
// Threads: the control's thread only.
#pragma once

#include <objects/d3_visual.h>

#include <vcl/list.h>

struct DetailLevelParams {
  float detail;    // what the visual's SetDetail receives
  float distance;  // the threshold
};

class TD3LODs : public TList {
 public:
  TD3LODs() = default;
  ~TD3LODs() override;

  TD3LODs(const TD3LODs&) = delete;
  TD3LODs& operator=(const TD3LODs&) = delete;

  // Adds a threshold and returns the index at which the table now holds an
  // entry of this distance and detail (the first such).
  virtual int Add(float distance, float detail);
  virtual int Add(DetailLevelParams params);
  // Frees entry `index`; an index out of range raises the list's EListError.
  virtual void Delete(int index);
  void Clear();

  // Sorts by distance, keeping the order of equal distances.
  void SortByDistance();
  DetailLevelParams* Entry(int index) const { return static_cast<DetailLevelParams*>(Items(index)); }
};

class TD3Camera : public TD3Visual {
 public:
  explicit TD3Camera(TStereoControl* panel);
  ~TD3Camera() override;

  // Ignored unless above 0. The viewport's field becomes
  // atan(lens * 0.0087272219507) * front.
  void SetLens(float lens);
  // Ignored unless above 0; recorded and applied only with a viewport.
  void SetFront(float front);
  // Recorded and applied only with a viewport; rescales sky and ground.
  void SetBack(float back);

  void Refresh() override;
  void UpdateDetail(float argument) override;

  // The control's viewport, or null.
  IDirect3DRMViewport2* Viewport() const;

  // The camera position at the last detail pass, shared by all cameras.
  static D3DVECTOR FLastDetailPosition;

  float FLens = 50;
  float FFront = 0.1f;
  float FBack = 100;
  TD3LODs* FLODs = nullptr;  // owned
  bool FDetailEnabled = false;
};
