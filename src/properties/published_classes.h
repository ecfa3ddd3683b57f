// The published properties of the property objects (vcl/published.h), so
// that a designer lists and edits them and a form writer streams them.
//
// The library registers them when it is loaded, and each property object's
// constructor calls PublishPropertyClasses too, so the descriptions exist
// whenever an object does even where the loading order is unknown; the
// first call registers them, later calls do nothing.
#pragma once

void PublishPropertyClasses();
