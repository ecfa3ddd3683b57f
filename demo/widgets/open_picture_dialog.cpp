#include "widgets/open_picture_dialog.h"

#include <FL/Fl.H>
#include <FL/Fl_File_Chooser.H>
#include <FL/Fl_Shared_Image.H>

#include <vector>

namespace pairdemo {
namespace {

std::vector<AnsiString> Split(const AnsiString& text, char separator) {
  std::vector<AnsiString> parts;
  AnsiString part;
  for (const char c : text) {
    if (c == separator) {
      parts.push_back(part);
      part.clear();
    } else {
      part += c;
    }
  }
  parts.push_back(part);
  return parts;
}

// "*.bmp;*.dib" as the chooser writes it: "{*.bmp,*.dib}" (one stays bare).
AnsiString PatternOf(const AnsiString& patterns) {
  const std::vector<AnsiString> each = Split(patterns, ';');
  if (each.size() == 1) return each.front();
  AnsiString joined = "{";
  for (std::size_t i = 0; i < each.size(); ++i) joined += (i ? "," : "") + each[i];
  return joined + "}";
}

}  // namespace

AnsiString FileChooserFilterOf(const AnsiString& filter) {
  if (filter.empty()) return "*";
  const std::vector<AnsiString> parts = Split(filter, '|');
  AnsiString result;
  for (std::size_t i = 0; i + 1 < parts.size(); i += 2) {
    const AnsiString& name = parts[i];
    const AnsiString pattern = PatternOf(parts[i + 1]);
    // The chooser takes the pattern from the entry's last parentheses; a
    // name that shows its own pattern already is left as it reads.
    const AnsiString entry = name.ends_with("(" + pattern + ")") ? name : name + " (" + pattern + ")";
    result += (result.empty() ? "" : "\t") + entry;
  }
  return result.empty() ? AnsiString("*") : result;
}

bool OpenPictureDialog::Execute() {
  static const bool imagesRegistered = [] {
    fl_register_images();  // the preview reads pictures through the shared image types
    return true;
  }();
  (void)imagesRegistered;

  const AnsiString chooserFilter = FileChooserFilterOf(filter_);
  Fl_File_Chooser chooser(".", chooserFilter.c_str(), Fl_File_Chooser::SINGLE, title_.c_str());
  chooser.preview(1);
  chooser.show();
  while (chooser.shown()) Fl::wait();
  const char* chosen = chooser.value();
  if (chosen == nullptr || *chosen == '\0') return false;
  file_name_ = chosen;
  return true;
}

}  // namespace pairdemo
