#pragma once
// The site record of atar.dat: 108 bytes, site s at record s. Text fields are a length byte and up
// to `width` characters; integers are 16-bit signed, little-endian.
#include <cstdint>

namespace site_record {

inline constexpr uint16_t kSize = 108;

struct TextField {
  uint16_t offset;
  uint16_t width;
};
inline constexpr TextField kName{0, 15};
inline constexpr TextField kLocation{16, 30};
inline constexpr TextField kFounded{47, 20};
inline constexpr TextField kSiteType{68, 25};
inline constexpr uint16_t kLongitude = 94;
inline constexpr uint16_t kLatitude = 96;
inline constexpr uint16_t kMapX = 98;
inline constexpr uint16_t kMapY = 100;
inline constexpr uint16_t kDescFirst = 102;
inline constexpr uint16_t kDescLast = 104;
inline constexpr TextField kFirstLetter{106, 1};

}  // namespace site_record
