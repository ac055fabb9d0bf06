// Whole runs of the headless runner through start-up, the voice mode menu, the title screen, the main
// menu and shutdown, read back from its dumps, trace and exit status.
#include <gtest/gtest.h>
#include <png.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

struct Picture {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> pixels;  // palette indices
  uint8_t At(int x, int y) const { return pixels[static_cast<std::size_t>(y * width + x)]; }
};

// A palette PNG of the runner, as its pixel values (the colour numbers).
Picture ReadPalettePng(const fs::path& path) {
  Picture picture;
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return picture;
  image.format = PNG_FORMAT_RGB_COLORMAP;
  std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(image));
  std::vector<uint8_t> colormap(PNG_IMAGE_COLORMAP_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, colormap.data())) return picture;
  // Map the colour-map entries back to the four graphics colours by their RGB.
  const std::vector<uint32_t> graphics = {0x000000, 0x55FF55, 0xFF5555, 0xFFFF55};
  std::vector<uint8_t> number(image.colormap_entries, 0xFF);
  for (std::size_t i = 0; i < image.colormap_entries; ++i) {
    const uint32_t rgb = (uint32_t{colormap[3 * i]} << 16) | (uint32_t{colormap[3 * i + 1]} << 8) | colormap[3 * i + 2];
    const auto it = std::find(graphics.begin(), graphics.end(), rgb);
    if (it != graphics.end()) number[i] = static_cast<uint8_t>(it - graphics.begin());
  }
  picture.width = static_cast<int>(image.width);
  picture.height = static_cast<int>(image.height);
  for (uint8_t p : pixels) picture.pixels.push_back(number[p]);
  return picture;
}

std::vector<std::string> Lines(const fs::path& path) {
  std::ifstream in(path);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The events of trace.log without their times.
std::vector<std::string> TraceEvents(const fs::path& path) {
  std::vector<std::string> events;
  for (const std::string& line : Lines(path)) events.push_back(line.substr(line.find(' ') + 1));
  return events;
}

struct RunResult {
  int status = -1;
  std::string output;
};

// Runs the runner in the current directory with the given arguments (already quoted for the shell).
RunResult RunHeadless(const std::string& arguments) {
  const std::string command = std::string(LANDGUIDE_HEADLESS) + " " + arguments + " > stdout.txt 2>&1";
  const int raw = std::system(command.c_str());
  RunResult run;
  run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  std::ifstream in("stdout.txt");
  std::stringstream text;
  text << in.rdbuf();
  run.output = text.str();
  return run;
}

class ShellScenario : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : {"CGA.BGI", "ftx.dat", "atar.dat", "map"}) dir_.CopyFromData(name);
  }
  testing_support::TempDir dir_;
};

TEST_F(ShellScenario, VoiceMenuExplanationTitleMenuHelpAndExit) {
  const RunResult run = RunHeadless("--keys '0 3' --keys '1{F9}9' --out out --dump waits");
  ASSERT_EQ(run.status, 0) << run.output;

  // Waits: the voice menu, its explanation, the voice menu again, the main menu, the help screen,
  // the main menu again.
  const Picture menu = ReadPalettePng("out/wait-0001.png");
  ASSERT_EQ(menu.width, 320);
  ASSERT_EQ(menu.height, 200);
  std::set<uint8_t> colours(menu.pixels.begin(), menu.pixels.end());
  EXPECT_EQ(colours, (std::set<uint8_t>{0, 3})) << "black text on yellow";
  for (int x = 0; x < 320; ++x) ASSERT_EQ(menu.At(x, 0), 3) << "nothing of the start-up message shows";
  int text_pixels = 0;
  for (uint8_t p : menu.pixels) text_pixels += p == 0;
  EXPECT_GT(text_pixels, 500);

  const Picture page = ReadPalettePng("out/wait-0002.png");
  std::set<uint8_t> page_colours(page.pixels.begin(), page.pixels.end());
  EXPECT_EQ(page_colours, (std::set<uint8_t>{0, 3}));
  EXPECT_NE(page.pixels, menu.pixels) << "the explanation page";
  EXPECT_EQ(ReadPalettePng("out/wait-0003.png").pixels, menu.pixels) << "the voice menu again";

  for (const char* wait : {"out/wait-0004.txt", "out/wait-0006.txt"}) EXPECT_EQ(Lines(wait), std::vector<std::string>{"graphics"});
  for (const char* wait : {"out/wait-0004.png", "out/wait-0006.png"}) {
    SCOPED_TRACE(wait);
    const Picture main_menu = ReadPalettePng(wait);
    ASSERT_EQ(main_menu.width, 320);
    // The cross-hatched red rim of the menu box and its black inside.
    std::set<uint8_t> rim;
    for (int y = 60; y < 70; ++y)
      for (int x = 80; x < 312; ++x) rim.insert(main_menu.At(x, y));
    EXPECT_EQ(rim, (std::set<uint8_t>{0, 2}));
    EXPECT_EQ(main_menu.At(200, 175), 0);
  }
  EXPECT_NE(Lines("out/wait-0005.txt").front(), "graphics") << "the help screen is a text screen";
  EXPECT_FALSE(fs::exists("out/wait-0007.png"));

  // The program ends on a cleared 80x25 text screen.
  const std::vector<std::string> final_text = Lines("out/final.txt");
  ASSERT_EQ(final_text.size(), 51u);
  for (int row = 0; row < 25; ++row) EXPECT_EQ(final_text[row], std::string(80, ' ')) << "row " << row + 1;
  for (int row = 26; row < 51; ++row) {
    std::string attributes;
    for (int i = 0; i < 80; ++i) attributes += "07";
    EXPECT_EQ(final_text[row], attributes);
  }

  const std::vector<std::string> events = TraceEvents("out/trace.log");
  auto position = [&](const std::string& event) {
    const auto it = std::find(events.begin(), events.end(), event);
    return it == events.end() ? -1 : static_cast<int>(it - events.begin());
  };
  ASSERT_FALSE(events.empty());
  EXPECT_EQ(events.front(), "mode graphics");
  EXPECT_EQ(position("open ftx.dat"), 1);
  EXPECT_EQ(position("open atar.dat"), 2);
  EXPECT_LT(position("open atar.dat"), position("wait"));
  EXPECT_LT(position("close ftx.dat"), position("close atar.dat"));
  EXPECT_GT(position("close ftx.dat"), static_cast<int>(events.size()) - 5);
  EXPECT_EQ(events[events.size() - 2], "mode text");
  EXPECT_EQ(events.back(), "exit 0");
  EXPECT_EQ(std::count(events.begin(), events.end(), "tone 200"), 0) << "no key was refused";
  EXPECT_EQ(std::count(events.begin(), events.end(), "open map"), 2) << "a title screen at start and after the help";
}

TEST_F(ShellScenario, RefusedKeysBeepAndTheMenuStays) {
  const RunResult run = RunHeadless("--keys '3' --keys '4x{F1}{Enter}9' --out out --dump waits");
  ASSERT_EQ(run.status, 0) << run.output;
  const std::vector<std::string> events = TraceEvents("out/trace.log");
  EXPECT_EQ(std::count(events.begin(), events.end(), "tone 200"), 4);
  EXPECT_EQ(std::count(events.begin(), events.end(), "tone 100"), 4);
  const Picture first = ReadPalettePng("out/wait-0002.png");
  for (const char* wait : {"out/wait-0003.png", "out/wait-0004.png", "out/wait-0005.png", "out/wait-0006.png"})
    EXPECT_EQ(ReadPalettePng(wait).pixels, first.pixels) << wait;
}

TEST_F(ShellScenario, AMissingSiteFileStopsStartUpWithItsErrorNumber) {
  fs::remove("atar.dat");
  const RunResult run = RunHeadless("--keys '3' --out out");
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.output.rfind("Runtime error 002 at ", 0), 0u) << run.output;
  const std::vector<std::string> events = TraceEvents("out/trace.log");
  EXPECT_NE(std::find(events.begin(), events.end(), "open ftx.dat"), events.end());
  EXPECT_EQ(std::find(events.begin(), events.end(), "wait"), events.end()) << "before the voice menu";
  EXPECT_EQ(events.back(), "exit 2");
}

TEST_F(ShellScenario, AShortSiteFileStopsTheLoadingOverTheCreditsPanel) {
  fs::resize_file("atar.dat", 150 * 108);  // sites 1-149
  const RunResult run = RunHeadless("--keys '3' --out out");
  EXPECT_EQ(run.status, 100) << run.output;
  EXPECT_EQ(run.output.rfind("Runtime error 100 at ", 0), 0u) << run.output;
  const Picture screen = ReadPalettePng("out/final.png");
  ASSERT_EQ(screen.width, 320);
  // The credits panel: black lines on red where the menu would stand.
  std::set<uint8_t> panel;
  for (int y = 60; y < 200; ++y)
    for (int x = 74; x < 320; ++x) panel.insert(screen.At(x, y));
  EXPECT_EQ(panel, (std::set<uint8_t>{0, 2}));
  // The wait text and the counter stand vertically at the left, the wait text in yellow.
  int wait_pixels = 0;
  int counter_pixels = 0;
  for (int y = 151; y < 200; ++y) {
    for (int x = 52; x < 60; ++x) wait_pixels += screen.At(x, y) == 3;
    for (int x = 62; x < 70; ++x) counter_pixels += screen.At(x, y) != 0;
  }
  EXPECT_GT(wait_pixels, 20);
  EXPECT_GT(counter_pixels, 10);
}

}  // namespace
