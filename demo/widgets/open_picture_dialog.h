// OpenPictureDialog: the framework's open-picture dialog, on FLTK's file
// chooser with its picture preview.
//
// Filter takes the framework's form, "Name|Pattern|Name|Pattern", where a
// pattern may join several with ';' ("*.bmp;*.dib"). Execute shows the
// dialog modally, the program's other windows and messages going on, and
// tells whether the user accepted a file; FileName is that file.
#pragma once

#include <vcl/ansi_string.h>

namespace pairdemo {

class OpenPictureDialog {
 public:
  const AnsiString& Filter() const { return filter_; }
  void SetFilter(const AnsiString& filter) { filter_ = filter; }
  const AnsiString& Title() const { return title_; }
  void SetTitle(const AnsiString& title) { title_ = title; }
  const AnsiString& FileName() const { return file_name_; }

  bool Execute();

 private:
  AnsiString filter_;
  AnsiString title_;
  AnsiString file_name_;
};

// The file chooser's form of a framework filter: "Name (pattern)" entries
// separated by tabs, several patterns joined as "{a,b}".
AnsiString FileChooserFilterOf(const AnsiString& filter);

}  // namespace pairdemo
