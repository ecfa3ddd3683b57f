// Streaming an object's published properties (published.h) as text, one
// property a line, the way a form file holds a component's settings:
//
//   Enabled = True
//   Color = $00808080
//   Front = 10
//   Direction.x = -1
//
// Ordinals are written in decimal, colours (type TColor) as $ and eight hex
// digits, enumerations by name, floats in the shortest form that reads back
// to the same value. An object-valued property is written as its
// sub-properties, each prefixed with the property's name and a dot; a null
// one is left out.
//
// Reading takes what writing gives (names and enumeration names compare
// without regard to case; blank lines and lines starting with // are
// skipped; ordinals may also be $hex, enumerations a number). The whole text is checked first: a
// line that is malformed, names no property or holds a value the property
// cannot take raises EStreamError with its line number, and then nothing
// was set. Otherwise every value is written, in the text's order, through
// the property's writer.
#pragma once

#include <iosfwd>

#include "vcl/persistent.h"

void WriteProperties(TPersistent* object, std::ostream& out);
void ReadProperties(TPersistent* object, std::istream& in);
