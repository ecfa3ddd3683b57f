/*
 * Flattens a mode list, in list order, into strings that a test can compare whole.
 */
#include "glasses_fixture.h"

namespace glasses_test {

std::vector<std::string> ModeItems(TStringList* list) {
  std::vector<std::string> items;
  for (int i = 0; i < list->Count(); ++i)
    items.push_back(list->Strings(i) + "=" + std::to_string(glasses::ModeOfItem(list->Objects(i))));
  return items;
}

}  // namespace glasses_test
