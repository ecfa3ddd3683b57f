// The published properties of the property objects (vcl/published.h), so
// that a designer lists and edits them and a form writer streams them.
//
// Each property object's constructor calls PublishPropertyClasses, so the
// descriptions exist whenever an object does; the first call registers
// them, later calls do nothing.
#pragma once

void PublishPropertyClasses();
