// Writes the sample data set: the site file atar.dat, the text file ftx.dat and the run-length
// pictures map, map0 and MAP1-MAP12. It is small but real in format, so the program runs end to end
// until the full data set replaces it. Everything is made from the tables below and a fixed rough
// outline of the country; the same run always writes the same bytes.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "maps/picture.h"
#include "platform/cp862.h"
#include "sites/sites.h"

namespace {

constexpr int kSiteCount = 316;
constexpr int kMapCount = 12;
constexpr std::array<int, kMapCount + 1> kMapSiteRanges = {0, 38, 62, 109, 139, 181, 207, 235, 270, 283, 300, 309, 316};
constexpr int kTextRecordSize = 75;
constexpr int kTextLineWidth = 72;
constexpr int kTextRecordCount = 944;  // records 0-943; the help pages use 900-943
constexpr int kFirstHelpRecord = 900;
constexpr int kRowWidth = 198;         // pixels in a picture row, from x = 1
constexpr int kMaxPictureBytes = kPictureRecordSize * kPictureMaxRecords;

bool IsBlocked(int s) { return s == 63 || (s >= 279 && s <= 283) || (s >= 296 && s <= 300) || (s >= 305 && s <= 309); }

// ---- Texts ---------------------------------------------------------------------------------------

std::u32string DecodeUtf8(std::string_view text) {
  std::u32string out;
  for (std::size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    std::size_t extra = lead < 0x80 ? 0 : (lead & 0xE0) == 0xC0 ? 1 : (lead & 0xF0) == 0xE0 ? 2 : 3;
    char32_t c = extra == 0 ? lead : extra == 1 ? (lead & 0x1F) : extra == 2 ? (lead & 0x0F) : (lead & 0x07);
    for (std::size_t k = 1; k <= extra; ++k) c = (c << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
    out.push_back(c);
    i += 1 + extra;
  }
  return out;
}

bool IsLeftToRight(char32_t c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// A text in reading order turned into the stored visual order: a right-to-left line whose runs of
// digits and Latin letters (with a '/', '.', ':' or '-' joining two of them) keep their own order,
// and whose brackets are mirrored.
std::u32string VisualOrder(std::u32string_view logical) {
  std::vector<std::u32string> tokens;
  for (std::size_t i = 0; i < logical.size();) {
    if (!IsLeftToRight(logical[i])) {
      char32_t c = logical[i];
      if (c == '(') c = ')';
      else if (c == ')') c = '(';
      tokens.emplace_back(1, c);
      ++i;
      continue;
    }
    std::size_t end = i + 1;
    while (end < logical.size()) {
      if (IsLeftToRight(logical[end])) {
        ++end;
      } else if (end + 1 < logical.size() && IsLeftToRight(logical[end + 1]) &&
                 std::u32string_view(U"/.:-").find(logical[end]) != std::u32string_view::npos) {
        end += 2;
      } else {
        break;
      }
    }
    tokens.emplace_back(logical.substr(i, end - i));
    i = end;
  }
  std::u32string visual;
  for (auto it = tokens.rbegin(); it != tokens.rend(); ++it) visual += *it;
  return visual;
}

std::string ToCp862(std::u32string_view text) {
  std::string out;
  for (char32_t c : text) {
    const int b = platform::Cp862Byte(c);
    if (b < 0) throw std::runtime_error("a character outside code page 862");
    out.push_back(static_cast<char>(b));
  }
  return out;
}

// The stored form of a Hebrew text that ends at the right edge of a field of `width` characters.
std::string RightAligned(std::string_view logical_utf8, std::size_t width) {
  const std::string stored = ToCp862(VisualOrder(DecodeUtf8(logical_utf8)));
  if (stored.size() > width)
    throw std::runtime_error("text longer than its field: " + std::string(logical_utf8));
  return std::string(width - stored.size(), ' ') + stored;
}

// ---- The country and its twelve maps --------------------------------------------------------------

// Positions are map-grid kilometres: east, and north (south of the grid's origin negative; the site
// file gives those as north + 1000, as the grid's own convention does).
struct GridPoint {
  double east;
  double north;
};

// A rough outline of the country, clockwise from the north-west corner of the coast.
const std::vector<GridPoint> kCountry = {
    {160, 277}, {178, 279}, {190, 277}, {198, 285}, {204, 296}, {211, 295}, {220, 298}, {225, 305},
    {235, 298}, {236, 275}, {232, 250}, {212, 232}, {207, 225}, {201, 200}, {198, 170}, {200, 140},
    {205, 120}, {200, 80},  {190, 50},  {185, 20},  {175, -20}, {160, -70}, {150, -100}, {145, -116},
    {140, -112}, {130, -60}, {110, 0},  {90, 40},   {78, 80},   {99, 101},  {107, 119}, {117, 135},
    {127, 166}, {136, 192}, {140, 205}, {140, 212}, {144, 234}, {147, 247}, {152, 250}, {156, 258},
    {159, 268},
};
// The two lakes, drawn as water inside the land.
const std::vector<GridPoint> kKinneret = {{203, 253}, {209, 252}, {211, 244}, {208, 236}, {204, 237}, {201, 245}};
const std::vector<GridPoint> kDeadSea = {{192, 130}, {208, 130}, {208, 55}, {189, 58}, {186, 64}, {187, 95}, {189, 120}};

bool InsidePolygon(const std::vector<GridPoint>& polygon, GridPoint p) {
  bool inside = false;
  for (std::size_t i = 0, j = polygon.size() - 1; i < polygon.size(); j = i++) {
    const GridPoint a = polygon[i];
    const GridPoint b = polygon[j];
    if ((a.north > p.north) != (b.north > p.north) &&
        p.east < (b.east - a.east) * (p.north - a.north) / (b.north - a.north) + a.east)
      inside = !inside;
  }
  return inside;
}

bool OnLand(GridPoint p) { return InsidePolygon(kCountry, p) && !InsidePolygon(kKinneret, p) && !InsidePolygon(kDeadSea, p); }

// The square of the grid that a region map shows in its 198 x 198 map area.
struct MapWindow {
  double west;
  double top;   // north edge
  double size;  // kilometres across and down
  GridPoint seed;  // a point in the middle of the region, for the menu picture
};
const std::array<MapWindow, kMapCount + 1> kWindows = {{
    {0, 0, 1, {0, 0}},
    {155, 305, 60, {195, 272}},   // 1 Upper Galilee
    {190, 305, 70, {222, 265}},   // 2 Golan Heights
    {120, 262, 62, {145, 230}},   // 3 Coastal Plain (north)
    {160, 250, 50, {185, 222}},   // 4 The Valley
    {105, 200, 60, {133, 170}},   // 5 Coastal Plain (centre)
    {135, 195, 95, {172, 150}},   // 6 Judea and Samaria
    {90, 150, 55, {112, 120}},    // 7 Coastal Plain (south)
    {150, 150, 80, {188, 100}},   // 8 Judean Desert
    {80, 110, 70, {110, 70}},     // 9 Negev (north-west)
    {120, 80, 80, {160, 45}},     // 10 Negev (north-east)
    {130, 40, 80, {170, 0}},      // 11 Negev (the Arava)
    {90, 10, 130, {135, -70}},    // 12 Negev (south)
}};

// Pixel of a grid point on map m (x and y from 1 to 198).
void GridToPixel(int m, GridPoint p, int& x, int& y) {
  const MapWindow& w = kWindows[m];
  x = 1 + static_cast<int>(std::lround((p.east - w.west) / w.size * (kRowWidth - 1)));
  y = 1 + static_cast<int>(std::lround((w.top - p.north) / w.size * (kRowWidth - 1)));
}

GridPoint PixelToGrid(int m, int x, int y) {
  const MapWindow& w = kWindows[m];
  return {w.west + (x - 1) * w.size / (kRowWidth - 1), w.top - (y - 1) * w.size / (kRowWidth - 1)};
}

// ---- Sites ---------------------------------------------------------------------------------------

struct RealSite {
  int map;
  const char* name;
  const char* type;
  const char* founded;
  GridPoint grid;
  const char* note;  // one more sentence for the description
};

// A handful of real places on every map, at their approximate grid positions.
const std::vector<RealSite> kRealSites = {
    {1, "צפת", "עיר", "תקופת המשנה", {196, 263}, "עיר עתיקה בהרי הגליל, ממרכזי הקבלה."},
    {1, "קריית שמונה", "עיר", "1949", {203, 290}, "העיר הגדולה באצבע הגליל."},
    {1, "מטולה", "מושבה", "1896", {204, 292}, "המושבה הצפונית ביותר בארץ."},
    {1, "ראש פינה", "מושבה", "1882", {199, 263}, "מן המושבות הראשונות בגליל."},
    {1, "נהריה", "עיר", "1935", {159, 268}, "עיר חוף בגליל המערבי."},
    {1, "כפר גלעדי", "קיבוץ", "1916", {203, 293}, "קיבוץ ליד תל חי."},
    {2, "קצרין", "עיר", "1977", {216, 257}, "העיר הגדולה ברמת הגולן."},
    {2, "מרום גולן", "קיבוץ", "1967", {224, 283}, "קיבוץ למרגלות הר בנטל."},
    {2, "אפיק", "קיבוץ", "1972", {214, 242}, "קיבוץ בדרום רמת הגולן."},
    {2, "עין זיוון", "קיבוץ", "1968", {225, 280}, "קיבוץ בצפון רמת הגולן."},
    {3, "חיפה", "עיר", "לא ידוע", {148, 245}, "עיר נמל על מורדות הכרמל."},
    {3, "עכו", "עיר", "תקופת הברונזה", {157, 258}, "עיר עתיקה עם חומות ונמל."},
    {3, "חדרה", "עיר", "1891", {141, 205}, "מושבה שהפכה לעיר בשרון הצפוני."},
    {3, "זכרון יעקב", "מושבה", "1882", {145, 220}, "מושבה על רכס הכרמל הדרומי."},
    {3, "עתלית", "מושבה", "1903", {144, 234}, "מושבה על החוף, ליד מבצר צלבני."},
    {3, "קיסריה", "עיר עתיקה", "תקופת בית שני", {140, 212}, "עיר נמל שבנה הורדוס."},
    {4, "עפולה", "עיר", "1925", {177, 224}, "העיר המרכזית בעמק יזרעאל."},
    {4, "בית שאן", "עיר", "לא ידוע", {197, 212}, "עיר עתיקה בעמק המעיינות."},
    {4, "נהלל", "מושב", "1921", {170, 230}, "מושב העובדים הראשון."},
    {4, "עין חרוד", "קיבוץ", "1921", {184, 217}, "קיבוץ למרגלות הגלבוע."},
    {4, "טבריה", "עיר", "תקופת בית שני", {201, 243}, "עיר על חוף הכנרת."},
    {5, "תל אביב", "עיר", "1909", {130, 166}, "העיר העברית הראשונה."},
    {5, "נתניה", "עיר", "1929", {137, 192}, "עיר חוף בשרון."},
    {5, "הרצליה", "עיר", "1924", {132, 175}, "עיר חוף צפונית לתל אביב."},
    {5, "פתח תקווה", "עיר", "1878", {138, 166}, "אם המושבות."},
    {5, "ראשון לציון", "עיר", "1882", {130, 152}, "מושבה שהפכה לעיר גדולה."},
    {5, "רחובות", "עיר", "1890", {133, 145}, "עיר מדע ופרדסים."},
    {6, "ירושלים", "עיר", "תקופת הברונזה", {172, 131}, "בירת ישראל, עיר עתיקה בהרי יהודה."},
    {6, "בית לחם", "עיר", "תקופת המקרא", {169, 123}, "עיר בהרי יהודה, דרומית לירושלים."},
    {6, "חברון", "עיר", "תקופת המקרא", {160, 104}, "עיר האבות בהר חברון."},
    {6, "אריאל", "עיר", "1978", {167, 168}, "עיר בהרי השומרון."},
    {6, "עפרה", "יישוב", "1975", {177, 152}, "יישוב בהרי בנימין."},
    {7, "אשדוד", "עיר", "1956", {118, 134}, "עיר נמל בדרום מישור החוף."},
    {7, "אשקלון", "עיר", "תקופת הברונזה", {109, 120}, "עיר חוף עתיקה."},
    {7, "שדרות", "עיר", "1951", {114, 103}, "עיר בצפון מערב הנגב."},
    {7, "קריית גת", "עיר", "1955", {128, 113}, "עיר במרכז חבל לכיש."},
    {7, "יבנה", "עיר", "תקופת בית שני", {123, 141}, "עיר עתיקה, מרכז תורה לאחר החורבן."},
    {8, "עין גדי", "קיבוץ", "1956", {187, 96}, "קיבוץ ונווה מדבר על חוף ים המלח."},
    {8, "מצדה", "אתר היסטורי", "תקופת בית שני", {183, 80}, "מבצר הורדוס על צוק מעל ים המלח."},
    {8, "קומראן", "אתר ארכאולוגי", "תקופת בית שני", {190, 131}, "המקום שבו נמצאו המגילות הגנוזות."},
    {8, "ערד", "עיר", "1962", {162, 76}, "עיר בספר מדבר יהודה."},
    {8, "יריחו", "עיר", "לא ידוע", {193, 141}, "מן הערים העתיקות בעולם."},
    {9, "באר שבע", "עיר", "תקופת המקרא", {130, 72}, "בירת הנגב."},
    {9, "אופקים", "עיר", "1955", {111, 81}, "עיר במערב הנגב."},
    {9, "נתיבות", "עיר", "1956", {118, 91}, "עיר בצפון מערב הנגב."},
    {9, "רהט", "עיר", "1972", {127, 82}, "העיר הבדואית הגדולה."},
    {10, "דימונה", "עיר", "1955", {152, 50}, "עיר בהר הנגב."},
    {10, "ירוחם", "עיר", "1951", {139, 44}, "עיר ליד המכתש הגדול."},
    {10, "שדה בוקר", "קיבוץ", "1952", {130, 31}, "קיבוץ בלב הנגב."},
    {11, "חצבה", "מושב", "1965", {173, 24}, "מושב בצפון הערבה."},
    {11, "ספיר", "יישוב", "1979", {169, 10}, "יישוב במרכז הערבה."},
    {11, "עין יהב", "מושב", "1951", {171, -5}, "מושב בערבה התיכונה."},
    {11, "פארן", "מושב", "1975", {160, -23}, "מושב בערבה התיכונה."},
    {12, "אילת", "עיר", "1951", {145, -112}, "עיר הנמל הדרומית, על חוף ים סוף."},
    {12, "מצפה רמון", "עיר", "1951", {128, 2}, "עיר על שפת מכתש רמון."},
    {12, "יטבתה", "קיבוץ", "1951", {155, -78}, "קיבוץ בדרום הערבה."},
    {12, "אליפז", "קיבוץ", "1966", {149, -95}, "קיבוץ ליד בקעת תמנע."},
    {12, "תמנע", "אתר היסטורי", "תקופת הברונזה", {145, -92}, "מכרות נחושת עתיקים."},
};

const std::array<const char*, kMapCount + 1> kRegionLocations = {
    "",           "בגליל העליון", "ברמת הגולן",  "במישור החוף הצפוני", "בעמקים",     "במישור החוף המרכזי",
    "ביהודה ושומרון", "במישור החוף הדרומי", "במדבר יהודה", "בצפון מערב הנגב", "בצפון מזרח הנגב", "בערבה",
    "בדרום הנגב",
};
const std::array<const char*, 4> kFillerTypes = {"יישוב", "מושב", "קיבוץ", "כפר"};

struct Site {
  std::string name, location, founded, type;  // logical UTF-8
  GridPoint grid{};
  int map_x = 0, map_y = 0;
  std::vector<std::string> description;  // logical UTF-8 lines
  int desc_first = 0, desc_last = 0;
};

// A small deterministic generator for the places of the filler sites.
struct SampleRandom {
  uint32_t state = 20260101u;
  uint32_t Next() {
    state = state * 1664525u + 1013904223u;
    return state >> 8;
  }
  int Below(int n) { return static_cast<int>(Next() % static_cast<uint32_t>(n)); }
};

std::vector<Site> MakeSites() {
  std::vector<Site> sites(kSiteCount + 1);
  std::array<std::vector<const RealSite*>, kMapCount + 1> real_of_map;
  for (const RealSite& r : kRealSites) real_of_map[r.map].push_back(&r);

  SampleRandom random;
  for (int m = 1; m <= kMapCount; ++m) {
    std::size_t next_real = 0;
    for (int s = kMapSiteRanges[m - 1] + 1; s <= kMapSiteRanges[m]; ++s) {
      Site& site = sites[s];
      site.location = kRegionLocations[m];
      // The real places take the first numbers of their map that a screen offers.
      if (!IsBlocked(s) && next_real < real_of_map[m].size()) {
        const RealSite& r = *real_of_map[m][next_real++];
        site.name = r.name;
        site.type = r.type;
        site.founded = r.founded;
        site.grid = r.grid;
        if (!OnLand(r.grid)) throw std::runtime_error(std::string(r.name) + " lies off the land of the outline");
        GridToPixel(m, r.grid, site.map_x, site.map_y);
        site.description = {std::string(r.name) + " - " + r.type + " " + kRegionLocations[m] + ".", r.note};
      } else {
        site.name = "אתר " + std::to_string(s);
        site.type = kFillerTypes[static_cast<std::size_t>(s) % kFillerTypes.size()];
        site.founded = std::to_string(1880 + (s * 37) % 110);
        // A point on land, away from the edge of the map area.
        do {
          site.map_x = 8 + random.Below(kRowWidth - 16);
          site.map_y = 8 + random.Below(kRowWidth - 16);
          site.grid = PixelToGrid(m, site.map_x, site.map_y);
        } while (!OnLand(site.grid));
        site.grid.east = std::round(site.grid.east);
        site.grid.north = std::round(site.grid.north);
        site.description = {"אתר לדוגמה מספר " + std::to_string(s) + " " + kRegionLocations[m] + "."};
      }
      site.description.push_back("נקודת ציון: " + std::to_string(static_cast<int>(site.grid.east)) + "/" +
                                 std::to_string(static_cast<int>(site.grid.north)) + ".");
      if (site.map_x < 2 || site.map_x > 197 || site.map_y < 2 || site.map_y > 197)
        throw std::runtime_error("site " + std::to_string(s) + " lies outside its map area");
    }
  }
  // A few longer descriptions, so that the pager has two and three pages to turn.
  for (int s : {1, 140, 182}) {
    const int extra = s == 182 ? 17 : 9;
    for (int line = 1; line <= extra; ++line)
      sites[s].description.push_back("שורת תיאור נוספת לדוגמה, מספר " + std::to_string(line) + ".");
  }
  return sites;
}

// ---- Files ---------------------------------------------------------------------------------------

void PutInteger(std::vector<uint8_t>& record, std::size_t offset, int value) {
  const auto v = static_cast<uint16_t>(static_cast<int16_t>(value));
  record[offset] = static_cast<uint8_t>(v & 0xFF);
  record[offset + 1] = static_cast<uint8_t>(v >> 8);
}

void PutText(std::vector<uint8_t>& record, site_record::TextField field, const std::string& stored) {
  record[field.offset] = static_cast<uint8_t>(stored.size());
  std::copy(stored.begin(), stored.end(), record.begin() + field.offset + 1);
}

std::vector<uint8_t> SiteFileBytes(const std::vector<Site>& sites) {
  std::vector<uint8_t> bytes(static_cast<std::size_t>(site_record::kSize) * (kSiteCount + 1), 0);
  for (int s = 1; s <= kSiteCount; ++s) {
    const Site& site = sites[s];
    std::vector<uint8_t> record(site_record::kSize, 0);
    const std::string name = RightAligned(site.name, site_record::kName.width);
    PutText(record, site_record::kName, name);
    PutText(record, site_record::kLocation, RightAligned(site.location, site_record::kLocation.width));
    PutText(record, site_record::kFounded, RightAligned(site.founded, site_record::kFounded.width));
    PutText(record, site_record::kSiteType, RightAligned(site.type, site_record::kSiteType.width));
    PutInteger(record, site_record::kLongitude, static_cast<int>(site.grid.east));
    const int north = static_cast<int>(site.grid.north);
    PutInteger(record, site_record::kLatitude, north < 0 ? north + 1000 : north);
    PutInteger(record, site_record::kMapX, site.map_x);
    PutInteger(record, site_record::kMapY, site.map_y);
    PutInteger(record, site_record::kDescFirst, site.desc_first);
    PutInteger(record, site_record::kDescLast, site.desc_last);
    // The first letter in reading order is the rightmost one as stored.
    PutText(record, site_record::kFirstLetter, name.substr(name.size() - 1));
    std::copy(record.begin(), record.end(), bytes.begin() + static_cast<std::ptrdiff_t>(s) * site_record::kSize);
  }
  return bytes;
}

void PutTextLine(std::vector<uint8_t>& bytes, int record, int row, const std::string& stored) {
  if (stored.size() > kTextLineWidth) throw std::runtime_error("text line too long");
  const auto at = static_cast<std::size_t>(record) * kTextRecordSize;
  bytes[at] = static_cast<uint8_t>(row);
  bytes[at + 1] = 0;
  bytes[at + 2] = static_cast<uint8_t>(stored.size());
  std::fill(bytes.begin() + static_cast<std::ptrdiff_t>(at) + 3, bytes.begin() + static_cast<std::ptrdiff_t>(at) + kTextRecordSize, ' ');
  std::copy(stored.begin(), stored.end(), bytes.begin() + static_cast<std::ptrdiff_t>(at) + 3);
}

// The help pages: the first record and the count of each, with the first row of its lines.
struct HelpPage {
  int first;
  int count;
  int first_row;
  const char* title;
};
const std::vector<HelpPage> kHelpPages = {
    {900, 3, 11, "ברוכים הבאים למדריך הישובים והאתרים."},
    {903, 5, 11, "הסבר כללי על התוכנית."},
    {908, 3, 11, "בחירת מפה: במפה יש לבחור אזור באות."},
    {911, 5, 11, "פרטי אתר: מקש F3 מציג את האתר שמתחת לסמן."},
    {916, 6, 11, "תאור אתר: מקש F4 מציג את תאור האתר."},
    {922, 8, 11, "איתור אתר: מקש F5 מוצא אתר לפי אות."},
    {930, 10, 11, "תנועה במפה: מקשי החצים."},
    {940, 4, 11, "מקש 5 משנה את גודל הצעד."},
};

// Assigns the description records (from record 1) and returns the text file.
std::vector<uint8_t> TextFileBytes(std::vector<Site>& sites) {
  std::vector<uint8_t> bytes(static_cast<std::size_t>(kTextRecordCount) * kTextRecordSize, 0);
  for (int r = 0; r < kTextRecordCount; ++r) PutTextLine(bytes, r, 13, "");
  int next = 1;
  for (int s = 1; s <= kSiteCount; ++s) {
    Site& site = sites[s];
    site.desc_first = next;
    for (std::size_t i = 0; i < site.description.size(); ++i) {
      // A page of the description screen is rows 13-21, nine lines.
      PutTextLine(bytes, next++, 13 + static_cast<int>(i % 9), RightAligned(site.description[i], kTextLineWidth));
    }
    site.desc_last = next - 1;
  }
  if (next > kFirstHelpRecord) throw std::runtime_error("the descriptions run into the help pages");
  for (const HelpPage& page : kHelpPages) {
    for (int i = 0; i < page.count; ++i) {
      const std::string text = i == 0 ? std::string(page.title) : i == 1 ? std::string("(דף עזרה לדוגמה)") : std::string();
      PutTextLine(bytes, page.first + i, page.first_row + i, RightAligned(text, 43));
    }
  }
  return bytes;
}

// ---- Pictures ------------------------------------------------------------------------------------

// A picture as colour numbers, rows of 198 pixels from (1, 1).
struct Image {
  int height;
  std::vector<uint8_t> pixels;
  explicit Image(int rows) : height(rows), pixels(static_cast<std::size_t>(rows) * kRowWidth, 0) {}
  uint8_t& At(int x, int y) { return pixels[static_cast<std::size_t>(y - 1) * kRowWidth + static_cast<std::size_t>(x - 1)]; }
  uint8_t Get(int x, int y) const {
    if (x < 1 || x > kRowWidth || y < 1 || y > height) return 0;
    return pixels[static_cast<std::size_t>(y - 1) * kRowWidth + static_cast<std::size_t>(x - 1)];
  }
  void Set(int x, int y, uint8_t colour) {
    if (x >= 1 && x <= kRowWidth && y >= 1 && y <= height) At(x, y) = colour;
  }
};

// Runs of up to 64 equal pixels in reading order; a run may go on from one row into the next, as the
// renderer's rows follow one another. Padded with colour-0 runs of one pixel to whole records.
std::vector<uint8_t> RunLengthBytes(const Image& image, const std::string& name) {
  std::vector<uint8_t> bytes;
  const std::size_t total = image.pixels.size();
  for (std::size_t i = 0; i < total;) {
    const uint8_t colour = image.pixels[i];
    std::size_t run = 1;
    while (i + run < total && run < 64 && image.pixels[i + run] == colour) ++run;
    bytes.push_back(static_cast<uint8_t>(colour * 64 + (run - 1)));
    i += run;
  }
  while (bytes.size() % kPictureRecordSize != 0) bytes.push_back(0x00);
  if (bytes.size() > static_cast<std::size_t>(kMaxPictureBytes))
    throw std::runtime_error(name + " needs " + std::to_string(bytes.size()) + " bytes, more than a picture may hold");
  return bytes;
}

// Letters of 5 x 7 pixels, for the region letters of the menu picture and the map names.
const std::array<std::array<const char*, 7>, 12> kLetterShapes = {{
    {".###.", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"},  // A
    {"####.", "#...#", "#...#", "####.", "#...#", "#...#", "####."},  // B
    {".###.", "#...#", "#....", "#....", "#....", "#...#", ".###."},  // C
    {"####.", "#...#", "#...#", "#...#", "#...#", "#...#", "####."},  // D
    {"#####", "#....", "#....", "####.", "#....", "#....", "#####"},  // E
    {"#####", "#....", "#....", "####.", "#....", "#....", "#...."},  // F
    {".###.", "#...#", "#....", "#.###", "#...#", "#...#", ".###."},  // G
    {"#...#", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"},  // H
    {".###.", "..#..", "..#..", "..#..", "..#..", "..#..", ".###."},  // I
    {"..###", "...#.", "...#.", "...#.", "...#.", "#..#.", ".##.."},  // J
    {"#...#", "#..#.", "#.#..", "##...", "#.#..", "#..#.", "#...#"},  // K
    {"#....", "#....", "#....", "#....", "#....", "#....", "#####"},  // L
}};

void DrawLetter(Image& image, int map, int left, int top, uint8_t colour) {
  const auto& shape = kLetterShapes[static_cast<std::size_t>(map - 1)];
  for (int row = 0; row < 7; ++row)
    for (int column = 0; column < 5; ++column)
      if (shape[static_cast<std::size_t>(row)][column] == '#') image.Set(left + column, top + row, colour);
}

// Land pixels get `land`, the edge of the land and of the lakes `edge`.
void DrawCountry(Image& image, const std::vector<bool>& land, uint8_t land_colour, uint8_t edge) {
  auto is_land = [&](int x, int y) {
    if (x < 1 || x > kRowWidth || y < 1 || y > image.height) return false;
    return static_cast<bool>(land[static_cast<std::size_t>(y - 1) * kRowWidth + static_cast<std::size_t>(x - 1)]);
  };
  for (int y = 1; y <= image.height; ++y)
    for (int x = 1; x <= kRowWidth; ++x) {
      if (!is_land(x, y)) continue;
      const bool at_edge = !is_land(x - 1, y) || !is_land(x + 1, y) || !is_land(x, y - 1) || !is_land(x, y + 1);
      image.At(x, y) = at_edge ? edge : land_colour;
    }
}

// The whole country at a scale of `km_per_pixel`, its north-west corner at pixel (left, top).
std::vector<bool> CountryMask(int height, double km_per_pixel, int left, int top) {
  std::vector<bool> land(static_cast<std::size_t>(height) * kRowWidth, false);
  for (int y = 1; y <= height; ++y)
    for (int x = 1; x <= kRowWidth; ++x) {
      const GridPoint p{78 + (x - left + 0.5) * km_per_pixel, 305 - (y - top + 0.5) * km_per_pixel};
      land[static_cast<std::size_t>(y - 1) * kRowWidth + static_cast<std::size_t>(x - 1)] = OnLand(p);
    }
  return land;
}

// The title screen's picture: the outline of the country in the black strip at the left (x up to
// 73), everything else colour 0 so that the title screen's own background shows through.
Image TitlePicture() {
  Image image(197);
  const std::vector<bool> land = CountryMask(image.height, 2.45, 6, 14);
  DrawCountry(image, land, 0, 3);
  for (int y = 1; y <= image.height; ++y)
    for (int x = 74; x <= kRowWidth; ++x) image.At(x, y) = 0;
  return image;
}

// The map menu's picture: the country divided into the twelve regions, each with its letter. Only
// x up to 84 stays visible beside the menu.
Image MenuPicture() {
  Image image(kRowWidth);
  constexpr double kScale = 2.2;
  constexpr int kLeft = 6;
  constexpr int kTop = 3;
  const std::vector<bool> land = CountryMask(image.height, kScale, kLeft, kTop);
  auto region_of = [&](int x, int y) {
    const GridPoint p{78 + (x - kLeft + 0.5) * kScale, 305 - (y - kTop + 0.5) * kScale};
    int best = 1;
    double best_distance = 1e18;
    for (int m = 1; m <= kMapCount; ++m) {
      const double de = p.east - kWindows[m].seed.east;
      const double dn = p.north - kWindows[m].seed.north;
      if (de * de + dn * dn < best_distance) {
        best_distance = de * de + dn * dn;
        best = m;
      }
    }
    return best;
  };
  DrawCountry(image, land, 0, 3);
  // Region borders inside the land.
  for (int y = 1; y < image.height; ++y)
    for (int x = 1; x < kRowWidth; ++x) {
      if (!land[static_cast<std::size_t>(y - 1) * kRowWidth + static_cast<std::size_t>(x - 1)]) continue;
      const int here = region_of(x, y);
      if (region_of(x + 1, y) != here || region_of(x, y + 1) != here) image.At(x, y) = 2;
    }
  for (int m = 1; m <= kMapCount; ++m) {
    const GridPoint seed = kWindows[m].seed;
    const int x = kLeft + static_cast<int>(std::lround((seed.east - 78) / kScale)) - 2;
    const int y = kTop + static_cast<int>(std::lround((305 - seed.north) / kScale)) - 3;
    DrawLetter(image, m, x, y, 1);
  }
  for (int y = 1; y <= image.height; ++y)
    for (int x = 85; x <= kRowWidth; ++x) image.At(x, y) = 0;
  return image;
}

// A region map: the land in green with a yellow edge, the lakes as water, a red mark on every site
// a screen offers, and the region's menu letter in the top left corner.
Image RegionPicture(int m, const std::vector<Site>& sites) {
  Image image(kRowWidth);
  std::vector<bool> land(static_cast<std::size_t>(kRowWidth) * kRowWidth, false);
  for (int y = 1; y <= kRowWidth; ++y)
    for (int x = 1; x <= kRowWidth; ++x)
      land[static_cast<std::size_t>(y - 1) * kRowWidth + static_cast<std::size_t>(x - 1)] = OnLand(PixelToGrid(m, x, y));
  DrawCountry(image, land, 1, 3);
  for (int s = kMapSiteRanges[m - 1] + 1; s <= kMapSiteRanges[m]; ++s) {
    if (IsBlocked(s)) continue;
    const int x = sites[s].map_x;
    const int y = sites[s].map_y;
    image.Set(x, y, 2);
    image.Set(x - 1, y, 2);
    image.Set(x + 1, y, 2);
    image.Set(x, y - 1, 2);
    image.Set(x, y + 1, 2);
  }
  for (int y = 3; y <= 13; ++y)
    for (int x = 3; x <= 11; ++x) image.Set(x, y, 0);
  DrawLetter(image, m, 5, 5, 3);
  return image;
}

void WriteFile(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

void PrintUsage(std::ostream& out) {
  out << "Usage: sampledata [--out DIR]\n"
         "Writes the sample data set into DIR (default: data): the site file atar.dat (317 records of\n"
         "108 bytes), the text file ftx.dat (944 records of 75 bytes) and the run-length pictures map,\n"
         "map0 and MAP1-MAP12. A handful of real places on each map, numbered sample sites otherwise.\n";
}

}  // namespace

int main(int argc, char** argv) {
  std::filesystem::path out_dir = "data";
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      PrintUsage(std::cout);
      return 0;
    }
    if (arg == "--out" && i + 1 < argc) {
      out_dir = argv[++i];
    } else {
      PrintUsage(std::cerr);
      return 2;
    }
  }
  try {
    std::filesystem::create_directories(out_dir);
    std::vector<Site> sites = MakeSites();
    const std::vector<uint8_t> text_file = TextFileBytes(sites);  // assigns the description records
    WriteFile(out_dir / "ftx.dat", text_file);
    WriteFile(out_dir / "atar.dat", SiteFileBytes(sites));
    WriteFile(out_dir / "map", RunLengthBytes(TitlePicture(), "map"));
    WriteFile(out_dir / "map0", RunLengthBytes(MenuPicture(), "map0"));
    for (int m = 1; m <= kMapCount; ++m) {
      const std::string name = "MAP" + std::to_string(m);
      WriteFile(out_dir / name, RunLengthBytes(RegionPicture(m, sites), name));
    }
  } catch (const std::exception& e) {
    std::cerr << "sampledata: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
