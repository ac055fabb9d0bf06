#include "tools/lib/records.h"

#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace tools {
namespace {

void PutText(uint8_t* at, std::size_t width, const std::string& text) {
  if (text.size() > width) throw std::runtime_error("field text longer than its width");
  at[0] = static_cast<uint8_t>(text.size());
  std::memcpy(at + 1, text.data(), text.size());
}

std::string GetText(const uint8_t* at, std::size_t width, uint8_t& length_byte) {
  length_byte = at[0];
  const std::size_t n = length_byte > width ? width : length_byte;
  return std::string(reinterpret_cast<const char*>(at + 1), n);
}

void PutInt(uint8_t* at, int16_t v) {
  const auto u = static_cast<uint16_t>(v);
  at[0] = static_cast<uint8_t>(u & 0xFF);
  at[1] = static_cast<uint8_t>(u >> 8);
}

int16_t GetInt(const uint8_t* at) { return static_cast<int16_t>(at[0] | at[1] << 8); }

}  // namespace

std::array<uint8_t, kSiteRecordSize> PackSite(const SiteRecord& s) {
  std::array<uint8_t, kSiteRecordSize> r{};
  r.fill(' ');
  PutText(&r[0], kNameWidth, s.name);
  PutText(&r[16], kLocationWidth, s.location);
  PutText(&r[47], kFoundedWidth, s.founded);
  PutText(&r[68], kTypeWidth, s.site_type);
  PutInt(&r[94], s.longitude);
  PutInt(&r[96], s.latitude);
  PutInt(&r[98], s.map_x);
  PutInt(&r[100], s.map_y);
  PutInt(&r[102], s.desc_first);
  PutInt(&r[104], s.desc_last);
  PutText(&r[106], 1, s.first_letter);
  return r;
}

SiteRecord UnpackSite(const uint8_t* b) {
  SiteRecord s;
  s.name = GetText(b, kNameWidth, s.length_bytes[0]);
  s.location = GetText(b + 16, kLocationWidth, s.length_bytes[1]);
  s.founded = GetText(b + 47, kFoundedWidth, s.length_bytes[2]);
  s.site_type = GetText(b + 68, kTypeWidth, s.length_bytes[3]);
  s.longitude = GetInt(b + 94);
  s.latitude = GetInt(b + 96);
  s.map_x = GetInt(b + 98);
  s.map_y = GetInt(b + 100);
  s.desc_first = GetInt(b + 102);
  s.desc_last = GetInt(b + 104);
  s.first_letter = GetText(b + 106, 1, s.length_bytes[4]);
  return s;
}

std::array<uint8_t, kTextRecordSize> PackText(const TextRecord& line) {
  std::array<uint8_t, kTextRecordSize> r{};
  r.fill(' ');
  if (line.text.size() > kTextMaxChars) throw std::runtime_error("text line longer than 72");
  r[0] = static_cast<uint8_t>(line.row & 0xFF);
  r[1] = static_cast<uint8_t>(line.row >> 8);
  r[2] = static_cast<uint8_t>(line.text.size());
  std::memcpy(&r[3], line.text.data(), line.text.size());
  return r;
}

TextRecord UnpackText(const uint8_t* b) {
  TextRecord t;
  t.row = static_cast<uint16_t>(b[0] | b[1] << 8);
  t.length_byte = b[2];
  const std::size_t n = t.length_byte > kTextMaxChars ? kTextMaxChars : t.length_byte;
  t.text.assign(reinterpret_cast<const char*>(b + 3), n);
  return t;
}

std::vector<uint8_t> ReadWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot open " + path);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

void WriteWholeFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + path);
}

bool IsBlockedSite(int s) {
  return s == 63 || (s >= 279 && s <= 283) || (s >= 296 && s <= 300) || (s >= 305 && s <= 309);
}

int MapOfSite(int s) {
  for (int m = 1; m <= 12; ++m)
    if (kMapSiteRanges[m] >= s) return m;
  return 0;
}

std::pair<int, int> PickRange(int map) {
  int first = kMapSiteRanges[map - 1] + 1, last = kMapSiteRanges[map];
  while (first <= last && IsBlockedSite(first)) ++first;
  while (last >= first && IsBlockedSite(last)) --last;
  return {first, last};
}

}  // namespace tools
