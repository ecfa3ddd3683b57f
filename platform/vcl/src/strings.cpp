#include "vcl/strings.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include "regular_file.h"
#include "vcl/exceptions.h"

// Appends at the end. A list that chooses its own position must override this and return the real
// index, because AddObject attaches the object there.
int TStrings::Add(const AnsiString& text) {
  const int index = Count();
  Insert(index, text);
  return index;
}

int TStrings::AddObject(const AnsiString& text, TObject* object) {
  const int index = Add(text);
  PutObject(index, object);
  return index;
}

void TStrings::AddStrings(const TStrings* strings) {
  if (!strings) return;
  BeginUpdate();
  try {
    for (int i = 0; i < strings->Count(); ++i) AddObject(strings->Get(i), strings->GetObject(i));
  } catch (...) {
    // Without this the count would stay raised and later EndUpdate calls would never bring it back
    // to zero.
    EndUpdate();
    throw;
  }
  EndUpdate();
}

void TStrings::InsertObject(int index, const AnsiString& text, TObject* object) {
  Insert(index, text);
  PutObject(index, object);
}

void TStrings::Exchange(int index1, int index2) {
  BeginUpdate();
  const AnsiString text1 = Get(index1);
  TObject* object1 = GetObject(index1);
  Put(index1, Get(index2));
  PutObject(index1, GetObject(index2));
  Put(index2, text1);
  PutObject(index2, object1);
  EndUpdate();
}

void TStrings::Move(int currentIndex, int newIndex) {
  if (currentIndex == newIndex) return;
  BeginUpdate();
  const AnsiString text = Get(currentIndex);
  TObject* object = GetObject(currentIndex);
  Delete(currentIndex);
  // newIndex counts positions after the removal: moving 0 to 2 in A, B, C, D leaves B, C, D and
  // then gives B, C, A, D, so the item ends at newIndex itself.
  InsertObject(newIndex, text, object);
  EndUpdate();
}

int TStrings::IndexOf(const AnsiString& text) const {
  for (int i = 0; i < Count(); ++i)
    if (CompareStrings(Get(i), text) == 0) return i;
  return -1;
}

int TStrings::IndexOfObject(TObject* object) const {
  for (int i = 0; i < Count(); ++i)
    if (GetObject(i) == object) return i;
  return -1;
}

AnsiString TStrings::Text() const {
  AnsiString text;
  for (int i = 0; i < Count(); ++i) {
    text += Get(i);
    // The last line gets a break too, so one empty string becomes a lone break and is read back as
    // one item, while an empty list gives empty text.
    text += "\r\n";
  }
  return text;
}

void TStrings::SetText(const AnsiString& text) {
  BeginUpdate();
  try {
    Clear();
    std::size_t start = 0;
    while (start < text.size()) {
      // CR, LF and CR LF each count as one break. "a\r\n\nb" gives a, an empty line and b; a break
      // at the very end adds no further item.
      std::size_t end = text.find_first_of("\r\n", start);
      if (end == AnsiString::npos) end = text.size();
      Add(text.substr(start, end - start));
      if (end < text.size() && text[end] == '\r') ++end;
      if (end < text.size() && text[end] == '\n') ++end;
      start = end;
    }
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

namespace {

bool NeedsQuotes(const AnsiString& item) {
  // A list with one empty item would otherwise write nothing, which reads back as no items at all.
  if (item.empty()) return true;
  for (unsigned char c : item)
    if (c <= ' ' || c == ',' || c == '"') return true;
  return false;
}

}  // namespace

AnsiString TStrings::CommaText() const {
  AnsiString text;
  for (int i = 0; i < Count(); ++i) {
    if (i > 0) text += ',';
    const AnsiString item = Get(i);
    if (!NeedsQuotes(item)) {
      text += item;
      continue;
    }
    text += '"';
    for (char c : item) {
      // A quote inside the item is doubled, so a"b is written as "a""b".
      if (c == '"') text += '"';
      text += c;
    }
    text += '"';
  }
  return text;
}

void TStrings::SetCommaText(const AnsiString& text) {
  auto isBlank = [](char c) { return static_cast<unsigned char>(c) <= ' '; };
  BeginUpdate();
  try {
    Clear();
    std::size_t p = 0;
    const std::size_t n = text.size();
    while (p < n && isBlank(text[p])) ++p;
    // Blanks separate items as commas do, except inside quotes: a b,"c,d", gives a, b, c,d and a
    // final empty item. Each round starts on a non-blank character and consumes at least that one.
    while (p < n) {
      AnsiString item;
      if (text[p] == '"') {
        ++p;
        // An opening quote with no partner takes the rest of the text as its item.
        while (p < n) {
          if (text[p] == '"') {
            if (p + 1 < n && text[p + 1] == '"') {
              item += '"';
              p += 2;
              continue;
            }
            ++p;
            break;
          }
          item += text[p++];
        }
      } else {
        while (p < n && text[p] != ',' && !isBlank(text[p])) item += text[p++];
      }
      Add(item);
      while (p < n && isBlank(text[p])) ++p;
      if (p < n && text[p] == ',') {
        ++p;
        while (p < n && isBlank(text[p])) ++p;
        if (p == n) Add("");  // a trailing comma ends with an empty item
      }
    }
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

void TStrings::LoadFromFile(const AnsiString& fileName) { SetText(ReadRegularFile(fileName)); }

void TStrings::SaveToFile(const AnsiString& fileName) const {
  // A uniquely named file beside the target, renamed over it once complete,
  // so that a failure leaves the old file as it was.
  AnsiString temporary = fileName + ".XXXXXX";
  // mkstemp replaces the X's in place, so from here on temporary holds the real name that unlink
  // and rename need.
  const int fd = mkstemp(temporary.data());
  if (fd < 0)
    throw EFCreateError("Cannot create file \"" + fileName + "\". " + std::strerror(errno));
  const AnsiString text = Text();
  std::size_t written = 0;
  while (written < text.size()) {
    // write may take fewer bytes than asked, so the loop goes on from written; an interrupted call
    // is simply repeated.
    const ssize_t n = write(fd, text.data() + written, text.size() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // Saved first, since close and unlink can overwrite errno.
      const int error = errno;
      close(fd);
      unlink(temporary.c_str());
      throw EFCreateError("Cannot write file \"" + fileName + "\". " + std::strerror(error));
    }
    written += static_cast<std::size_t>(n);
  }
  // mkstemp creates the file readable by its owner alone; this gives the saved file ordinary read
  // permissions.
  fchmod(fd, 0644);
  // Some write errors surface only at close, so the rename is tried just after close succeeds.
  if (close(fd) != 0 || std::rename(temporary.c_str(), fileName.c_str()) != 0) {
    const int error = errno;
    unlink(temporary.c_str());
    throw EFCreateError("Cannot create file \"" + fileName + "\". " + std::strerror(error));
  }
}

void TStrings::BeginUpdate() {
  if (update_count_++ == 0) SetUpdateState(true);
}

void TStrings::EndUpdate() {
  // The test for a positive count makes a surplus EndUpdate do nothing instead of driving the
  // counter below zero.
  if (update_count_ > 0 && --update_count_ == 0) SetUpdateState(false);
}

void TStrings::Assign(TPersistent* source) {
  if (auto* strings = dynamic_cast<TStrings*>(source)) {
    // Clear would empty the source as well if the list were assigned to itself.
    if (strings == this) return;
    BeginUpdate();
    try {
      Clear();
      AddStrings(strings);
    } catch (...) {
      EndUpdate();
      throw;
    }
    EndUpdate();
    return;
  }
  TPersistent::Assign(source);
}

void TStrings::Put(int index, const AnsiString& text) {
  // Fetched before Delete, which drops the item together with its object. A list that can
  // overwrite in place overrides this method.
  TObject* object = GetObject(index);
  BeginUpdate();
  Delete(index);
  InsertObject(index, text, object);
  EndUpdate();
}

int TStrings::CompareStrings(const AnsiString& a, const AnsiString& b) const {
  return strcasecmp(a.c_str(), b.c_str());
}
