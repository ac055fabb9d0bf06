#pragma once
// The old Palestine grid (Cassini-Soldner on the Clarke 1880 Benoit ellipsoid), in kilometres:
// easting and northing of a WGS 84 latitude and longitude. Northings of the far south are negative.
#include <memory>

namespace tools {

struct GridPoint {
  double easting_km;
  double northing_km;
};

class PalestineGrid {
 public:
  PalestineGrid();  // throws std::runtime_error when the projection library cannot set it up
  ~PalestineGrid();
  PalestineGrid(const PalestineGrid&) = delete;
  PalestineGrid& operator=(const PalestineGrid&) = delete;
  GridPoint FromLatLon(double lat_deg, double lon_deg) const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace tools
