// Builds the run-length pictures from the land outlines: the twelve regional maps MAP1-MAP12,
// the title-screen outline "map" and the map-menu picture "map0".
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>
#include <vector>

#include "tools/lib/geography.h"
#include "tools/lib/picture.h"
#include "tools/lib/records.h"
#include "tools/lib/sources.h"

namespace {

void Usage() {
  std::puts(
      "usage: picbuild [--check] SRC_DIR OUT_DIR\n"
      "\n"
      "Reads SRC_DIR/outlines.txt (land outlines), SRC_DIR/regions.txt (the window of each map)\n"
      "and the site file OUT_DIR/atar.dat (the point of every site on its map), and writes\n"
      "OUT_DIR/MAP1 to MAP12, OUT_DIR/map and OUT_DIR/map0 as run-length pictures (one byte a\n"
      "run: colour in bits 7-6, length minus one in bits 5-0), padded with colour-0 runs to whole\n"
      "128-byte records. Each picture must fit in 2560 bytes; the bytes used are reported.\n"
      "\n"
      "  --check  build in memory and compare with the files in OUT_DIR (exit status 1 when\n"
      "           they differ or are missing).\n"
      "  --help   this text.");
}

}  // namespace

int main(int argc, char** argv) {
  bool check = false;
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--help") == 0) {
      Usage();
      return 0;
    }
    if (std::strcmp(argv[i], "--check") == 0) check = true;
    else args.emplace_back(argv[i]);
  }
  if (args.size() != 2) {
    Usage();
    return 2;
  }
  const std::string src = args[0], out = args[1];
  try {
    const tools::PalestineGrid grid;
    const auto rings = tools::ReadOutlines(src + "/outlines.txt", grid);
    const auto windows = tools::ReadRegions(src + "/regions.txt");
    const auto site_file = tools::ReadWholeFile(out + "/atar.dat");
    if (site_file.size() < (tools::kSiteCount + 1) * tools::kSiteRecordSize)
      throw std::runtime_error(out + "/atar.dat holds fewer than 317 records");
    std::vector<tools::SiteRecord> sites(tools::kSiteCount + 1);
    for (int n = 1; n <= tools::kSiteCount; ++n)
      sites[n] = tools::UnpackSite(&site_file[n * tools::kSiteRecordSize]);

    std::vector<std::pair<std::string, tools::Picture>> pictures;
    for (int m = 1; m <= 12; ++m) {
      std::vector<std::pair<int, int>> marks;
      const auto [first, last] = tools::PickRange(m);
      for (int n = first; n <= last; ++n)
        if (!tools::IsBlockedSite(n)) marks.emplace_back(sites[n].map_x, sites[n].map_y);
      pictures.emplace_back("MAP" + std::to_string(m),
                            tools::DrawRegionMap(tools::ClassifyWindow(rings, windows[m]), marks));
    }
    // The title screen shows the picture in its black strip (x 2-73).
    const auto title_window = tools::CountryWindow(rings, 4, 71, 4, 195);
    pictures.emplace_back("map", tools::DrawCountryOutline(tools::ClassifyWindow(rings, title_window)));
    // The map menu leaves x 0-84 of its picture visible.
    const auto menu_window = tools::CountryWindow(rings, 3, 82, 3, 196);
    std::vector<std::pair<tools::GridPoint, int>> site_maps;
    for (int n = 1; n <= tools::kSiteCount; ++n)
      site_maps.push_back({{static_cast<double>(sites[n].longitude),
                            static_cast<double>(sites[n].latitude)},
                           tools::MapOfSite(n)});
    pictures.emplace_back("map0", tools::DrawRegionIndex(tools::ClassifyWindow(rings, menu_window),
                                                         menu_window, site_maps));

    bool ok = true;
    for (const auto& [name, picture] : pictures) {
      const auto bytes = tools::EncodePicture(picture);
      std::printf("%-5s %4zu bytes (%zu records)\n", name.c_str(), bytes.size(),
                  bytes.size() / tools::kPictureRecord);
      if (bytes.size() > tools::kPictureMaxBytes) {
        std::fprintf(stderr, "picbuild: %s needs %zu bytes; a picture may hold %zu\n", name.c_str(),
                     bytes.size(), tools::kPictureMaxBytes);
        ok = false;
        continue;
      }
      const std::string path = out + "/" + name;
      if (check) {
        std::vector<uint8_t> old;
        try {
          old = tools::ReadWholeFile(path);
        } catch (const std::exception&) {
        }
        if (old != bytes) {
          std::fprintf(stderr, "%s is not what the sources build\n", path.c_str());
          ok = false;
        }
      } else {
        tools::WriteWholeFile(path, bytes);
      }
    }
    return ok ? 0 : 1;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "picbuild: %s\n", e.what());
    return 1;
  }
}
