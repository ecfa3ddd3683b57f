/*
 * Maps the face name a program asks for to one of three families, and a family with its style to a
 * DejaVu font file. A name is compared with the known faces first, then searched for telling
 * fragments, and otherwise gets the caller's fallback.
 */
#include <win32/font_families.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <string>

namespace win32 {
namespace {

std::string Lowercase(std::string_view text) {
  std::string result(text);
  // The lambda takes unsigned char because std::tolower is undefined for negative values, which a
  // plain char above 127 can be.
  std::transform(result.begin(), result.end(), result.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return result;
}

bool Contains(const std::string& haystack, std::string_view needle) {
  return haystack.find(needle) != std::string::npos;
}

// The lookup compares against an already lowered name, so an entry with a capital letter would
// never match.
struct KnownFace {
  std::string_view name;  // lowercase
  FontFamily family;
};

// The faces programs of the platform's era asked for by name.
constexpr std::array kKnownFaces = {
    KnownFace{"arial", FontFamily::Sans},
    KnownFace{"ms sans serif", FontFamily::Sans},
    KnownFace{"microsoft sans serif", FontFamily::Sans},
    KnownFace{"ms shell dlg", FontFamily::Sans},
    KnownFace{"ms shell dlg 2", FontFamily::Sans},
    KnownFace{"tahoma", FontFamily::Sans},
    KnownFace{"verdana", FontFamily::Sans},
    KnownFace{"helvetica", FontFamily::Sans},
    KnownFace{"segoe ui", FontFamily::Sans},
    KnownFace{"small fonts", FontFamily::Sans},
    KnownFace{"courier", FontFamily::Mono},
    KnownFace{"courier new", FontFamily::Mono},
    KnownFace{"lucida console", FontFamily::Mono},
    KnownFace{"consolas", FontFamily::Mono},
    KnownFace{"fixedsys", FontFamily::Mono},
    KnownFace{"terminal", FontFamily::Mono},
    KnownFace{"times", FontFamily::Serif},
    KnownFace{"times new roman", FontFamily::Serif},
    KnownFace{"ms serif", FontFamily::Serif},
    KnownFace{"georgia", FontFamily::Serif},
    KnownFace{"garamond", FontFamily::Serif},
    KnownFace{"book antiqua", FontFamily::Serif},
    KnownFace{"palatino", FontFamily::Serif},
};

}  // namespace

FontFamily ClassifyFaceName(std::string_view faceName, FontFamily fallback) {
  const std::string name = Lowercase(faceName);
  // The whole name must match here: "Arial Black" is not taken for "arial", contains none of the
  // fragments below either, and ends at the fallback.
  for (const KnownFace& known : kKnownFaces)
    if (name == known.name) return known.family;

  // Mono is tested before the others so that "DejaVu Sans Mono" does not stop at "sans".
  if (Contains(name, "mono") || Contains(name, "courier") || Contains(name, "console") ||
      Contains(name, "fixed"))
    return FontFamily::Mono;
  // This has to precede the serif test, since a name containing "sans serif" contains both words.
  if (Contains(name, "sans")) return FontFamily::Sans;
  if (Contains(name, "serif") || Contains(name, "times") || Contains(name, "roman"))
    return FontFamily::Serif;
  // An empty name also arrives here.
  return fallback;
}

std::string FontFileName(FontFamily family, bool bold, bool italic) {
  std::string name;
  switch (family) {
    case FontFamily::Sans: name = "DejaVuSans"; break;
    case FontFamily::Mono: name = "DejaVuSansMono"; break;
    case FontFamily::Serif: name = "DejaVuSerif"; break;
  }
  // The serif family calls its slanted style "Italic", the others "Oblique".
  const std::string_view slant = family == FontFamily::Serif ? "Italic" : "Oblique";
  // The hyphen appears only with a style: bold italic Sans gives "DejaVuSans-BoldOblique.ttf",
  // italic Serif "DejaVuSerif-Italic.ttf", plain Mono "DejaVuSansMono.ttf".
  if (bold || italic) {
    name += '-';
    if (bold) name += "Bold";
    if (italic) name += slant;
  }
  return name + ".ttf";
}

std::string_view FamilyDisplayName(FontFamily family) {
  switch (family) {
    case FontFamily::Sans: return "DejaVu Sans";
    case FontFamily::Mono: return "DejaVu Sans Mono";
    case FontFamily::Serif: return "DejaVu Serif";
  }
  return "DejaVu Sans";
}

}  // namespace win32
