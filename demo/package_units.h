// The units of the package that pairdemo uses: every one but D3matrl,
// Triarray and Immfile (the demo shows no triangle arrays or surfaces). It
// initialises them in package order when it starts and finalises them in
// reverse order when it ends, through the units' own entries.
#pragma once

namespace pairdemo {

class PackageUnitsInUse {
 public:
  PackageUnitsInUse();
  ~PackageUnitsInUse();

  PackageUnitsInUse(const PackageUnitsInUse&) = delete;
  PackageUnitsInUse& operator=(const PackageUnitsInUse&) = delete;
};

}  // namespace pairdemo
