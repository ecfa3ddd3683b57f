// Which font file stands in for a font name.
//
// Programs ask for the fonts they knew ("Arial", "MS Sans Serif", "Courier
// New", "Times New Roman", ...). Only the DejaVu families are installed here,
// so every name is sorted into one of three looks: a proportional sans-serif,
// a monospaced face, or a serif face. Bold and italic pick the matching file
// of that family.
#pragma once

#include <string>
#include <string_view>

namespace win32 {

enum class FontFamily { Sans, Mono, Serif };

// The look a face name asks for. Known names map by a table; other names are
// judged by their words ("mono", "courier", "serif" without "sans", ...);
// a name that says nothing (empty, "System", an unknown word) gives
// `fallback`, which callers derive from a pitch-and-family hint.
FontFamily ClassifyFaceName(std::string_view faceName, FontFamily fallback = FontFamily::Sans);

// The file name (without folder) of the DejaVu face for a family and style,
// such as "DejaVuSansMono-BoldOblique.ttf".
std::string FontFileName(FontFamily family, bool bold, bool italic);

// The family name a face of that look reports, such as "DejaVu Sans Mono".
std::string_view FamilyDisplayName(FontFamily family);

}  // namespace win32
