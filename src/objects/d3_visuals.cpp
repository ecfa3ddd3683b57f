// The visual list and visual groups.
#include <objects/d3_visuals.h>

#include <objects/d3_model.h>
#include <objects/d3_xmodel.h>
#include <objects/model_conversion.h>
#include <support/service3d.h>
#include <vcl/exceptions.h>
#include <vcl/string_list.h>

#include <memory>

namespace {

bool Contains(const AnsiString& text, const char* part) { return text.find(part) != AnsiString::npos; }

// The model for a DirectX file: a progressive mesh or a set of levels.
std::unique_ptr<TD3Model> ModelOfFile(const AnsiString& file) {
  // The kind must be settled here because each model class refuses the other's files. Both
  // constructors also check that the file exists, so a missing one raises whichever way this test
  // goes.
  if (IsProgressiveMesh(file.c_str())) return std::make_unique<TD3PMModel>(file);
  return std::make_unique<TD3XModel>(file, D3DRMLOAD_FIRST, nullptr, nullptr);
}

}  // namespace

// ---- TD3Visuals --------------------------------------------------------------

TD3Visuals::~TD3Visuals() {
  for (TD3Visual*& visual : *this) {
    // Slots emptied by Delete are null, and deleting null does nothing. The loop variable is a
    // reference, so the assignment below clears the slot itself.
    delete visual;
    visual = nullptr;
  }
  FOwnModels.clear();  // after the visuals that show them
}

int TD3Visuals::Add(TD3Visual* visual) {
  const int index = StoreInFirstEmptySlot<TD3Visual>(*this, visual);
  visual->FPanel = FPanel;
  // FPanel is set first, so the visual already knows its control when it is told to show.
  visual->SetVisible(true);
  return index;
}

int TD3Visuals::Add(TD3Model* model, AnsiString name) {
  auto visual = std::make_unique<TD3Visual>(model);
  visual->SetName(std::move(name));
  // The unique_ptr keeps the visual until the list has stored it; an exception before release()
  // frees it instead of leaking it.
  const int index = Add(visual.get());
  visual.release();
  return index;
}

int TD3Visuals::Add(AnsiString fileName) {
  AnsiString file;
  // The order of the tests matters: "part.x1.3ds" contains both markers and is loaded directly,
  // without conversion.
  if (Contains(fileName, ".x"))
    file = fileName;
  else if (Contains(fileName, ".3ds"))
    file = Convert3dsFile(fileName);
  else
    throw EInOutError(fileName + " : Unsupported file format");

  // The model is built before anything is stored, so an exception here leaves both lists as they
  // were. A file that the mesh loader refuses raises nothing: its model has no levels but is still
  // added with its visual.
  std::unique_ptr<TD3Model> model = ModelOfFile(file);
  auto visual = std::make_unique<TD3Visual>(model.get());
  if (FModels != nullptr) {
    // Ownership is given up only after the list has taken the pointer, so a failing Add still
    // frees the model.
    FModels->Add(model.get());
    model.release();
  } else {
    FOwnModels.push_back(std::move(model));
  }
  const int index = Add(visual.get());
  visual.release();
  (*this)[static_cast<std::size_t>(index)]->SetName(fileName);
  return index;
}

void TD3Visuals::Delete(int index) {
  if (index < 0 || static_cast<std::size_t>(index) >= size()) return;
  // The slot stays in place as null instead of being erased, so the indexes Add returned for other
  // visuals remain valid. The model is not freed here, as other visuals may show it.
  delete (*this)[static_cast<std::size_t>(index)];
  (*this)[static_cast<std::size_t>(index)] = nullptr;
}

void TD3Visuals::LoadFromFile(AnsiString listFileName) {
  TStringList lines;
  lines.LoadFromFile(listFileName);
  // A blank line contains neither marker, so it raises like any unsupported name and ends the
  // loading.
  for (int i = 0; i < lines.Count(); ++i) Add(lines[i]);
}

// ---- TD3VisualsList ----------------------------------------------------------

TD3VisualsList::TD3VisualsList() : TD3Visual(nullptr) {
  // The qualified calls reach only the group's own object, which has no model; there are no
  // members yet.
  TD3Visual::SetScale({1, 1, 1});
  TD3Visual::SetColor(clDefault);
}

void TD3VisualsList::SetVelocity(D3DVECTOR velocity) {
  TD3Visual::SetVelocity(velocity);
  ForEachMember([&](TD3Visual* member) { member->SetVelocity(velocity); });
}

void TD3VisualsList::SetPosition(D3DVECTOR position) {
  const D3DVECTOR own = TD3Visual::GetPosition();
  // The offset must be taken before the group's own position changes, or it would come out as
  // zero. Moving a group from x = 1 to x = 4 takes a member at x = 2 to x = 5, keeping the layout.
  const D3DVECTOR offset{position.x - own.x, position.y - own.y, position.z - own.z};
  TD3Visual::SetPosition(position);
  ForEachMember([&](TD3Visual* member) {
    const D3DVECTOR at = member->GetPosition();
    member->SetPosition({at.x + offset.x, at.y + offset.y, at.z + offset.z});
  });
}

void TD3VisualsList::SetDirection(D3DVECTOR direction) {
  TD3Visual::SetDirection(direction);
  ForEachMember([&](TD3Visual* member) { member->SetDirection(direction); });
}

void TD3VisualsList::SetUp(D3DVECTOR up) {
  TD3Visual::SetUp(up);
  ForEachMember([&](TD3Visual* member) { member->SetUp(up); });
}

void TD3VisualsList::SetRotation(D3DVECTOR rotation) {
  TD3Visual::SetRotation(rotation);
  ForEachMember([&](TD3Visual* member) { member->SetRotation(rotation); });
}

void TD3VisualsList::SetScale(D3DVECTOR scale) {
  TD3Visual::SetScale(scale);
  ForEachMember([&](TD3Visual* member) { member->SetScale(scale); });
}

void TD3VisualsList::SetColor(TColor color) {
  TD3Visual::SetColor(color);
  ForEachMember([&](TD3Visual* member) { member->SetColor(color); });
}

void TD3VisualsList::SetOwner(TD3Visual* owner) {
  TD3Visual::SetOwner(owner);
  ForEachMember([&](TD3Visual* member) { member->SetOwner(owner); });
}

void TD3VisualsList::SetVisible(bool visible) {
  TD3Visual::SetVisible(visible);
  // Members' separate settings are overridden: showing the group also shows a member that was
  // hidden on its own.
  ForEachMember([&](TD3Visual* member) { member->SetVisible(visible); });
}

void TD3VisualsList::SetName(AnsiString name) {
  TD3Visual::SetName(name);
  ForEachMember([&](TD3Visual* member) { member->SetName(name); });
}

int TD3VisualsList::Add(TD3Visual* visual) {
  // FPanel is left as it was; TD3Visuals::Add is what sets it.
  const int index = StoreInFirstEmptySlot<TD3Visual>(*this, visual);
  visual->SetVisible(true);
  return index;
}

void TD3VisualsList::Delete(int index) {
  if (index < 0 || static_cast<std::size_t>(index) >= size()) return;
  (*this)[static_cast<std::size_t>(index)] = nullptr;
}
