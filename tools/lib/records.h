#pragma once
// The fixed-length records of the site file (108 bytes) and of the text file (75 bytes). Text
// fields hold CP862 bytes in visual order; a text field is a length byte and its characters.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace tools {

inline constexpr std::size_t kSiteRecordSize = 108;
inline constexpr std::size_t kTextRecordSize = 75;
inline constexpr std::size_t kTextMaxChars = 72;
inline constexpr int kSiteCount = 316;
inline constexpr int kHelpFirstRecord = 900;
inline constexpr int kHelpLastRecord = 943;

// Map points stay clear of the border: the cursor placed on a site (its corner two pixels up and
// left of the point) must lie within the cursor's range of 2 to 191.
inline constexpr int kMapMarginMin = 5;
inline constexpr int kMapMarginMax = 192;
// A map window's side spans the pixels 1 to 198, that is 197 pixel steps.
inline constexpr double kPictureSpan = 197.0;

inline constexpr std::size_t kNameWidth = 15;
inline constexpr std::size_t kLocationWidth = 30;
inline constexpr std::size_t kFoundedWidth = 20;
inline constexpr std::size_t kTypeWidth = 25;

struct SiteRecord {
  std::string name, location, founded, site_type;  // CP862 bytes, as long as their length bytes say
  int16_t longitude = 0, latitude = 0, map_x = 0, map_y = 0, desc_first = 0, desc_last = 0;
  std::string first_letter;
  // Raw length bytes, kept so that checks can see a length beyond the field's width.
  std::array<uint8_t, 5> length_bytes{};
};

std::array<uint8_t, kSiteRecordSize> PackSite(const SiteRecord& site);
SiteRecord UnpackSite(const uint8_t* bytes);

struct TextRecord {
  uint16_t row = 0;
  std::string text;  // CP862 bytes
  uint8_t length_byte = 0;
};

std::array<uint8_t, kTextRecordSize> PackText(const TextRecord& line);
TextRecord UnpackText(const uint8_t* bytes);

std::vector<uint8_t> ReadWholeFile(const std::string& path);  // throws when it cannot be read
void WriteWholeFile(const std::string& path, const std::vector<uint8_t>& bytes);

// Last site of each map 1-12 (index 0 is 0), and the numbers no screen offers.
inline constexpr std::array<int, 13> kMapSiteRanges = {0,   38,  62,  109, 139, 181, 207,
                                                       235, 270, 283, 300, 309, 316};
bool IsBlockedSite(int site);
int MapOfSite(int site);
// The range of sites the cursor can pick on a map (blocked numbers at the ends left out).
std::pair<int, int> PickRange(int map);

}  // namespace tools
