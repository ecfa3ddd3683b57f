// TD3Model and the model list.
#include <objects/d3_model.h>

#include <objects/d3_xmodel.h>
#include <vcl/string_list.h>

#include <memory>

int TD3Model::IDCount = 0;

TD3Model::TD3Model() : FID(IDCount++) {}

void TD3Model::AttachTo(TD3Visual* /*visual*/) {}

TD3Models::~TD3Models() {
  for (TD3Model*& model : *this) {
    delete model;
    model = nullptr;
  }
}

int TD3Models::Add(TD3Model* model) { return StoreInFirstEmptySlot<TD3Model>(*this, model); }

int TD3Models::Add(AnsiString fileName) {
  // The unique_ptr keeps the model until Add has returned, so a vector that fails to grow does not
  // leak it; after release the list is its owner.
  auto model = std::make_unique<TD3XModel>(fileName, D3DRMLOAD_FIRST, nullptr, nullptr);
  const int index = Add(model.get());
  model.release();
  return index;
}

void TD3Models::Delete(int index) {
  if (index < 0 || static_cast<std::size_t>(index) >= size()) return;
  // The slot is nulled, not erased, so the other models keep their indexes. A slot already empty
  // is deleted as null, which does nothing.
  delete (*this)[index];
  (*this)[index] = nullptr;
}

void TD3Models::LoadFromFile(AnsiString listFileName) {
  TStringList lines;
  lines.LoadFromFile(listFileName);
  for (int i = 0; i < lines.Count(); ++i) Add(lines[i]);
}
