// The desktop program in a real window: under a virtual X server, keys typed by xdotool and the window
// captured by ImageMagick's import, step by step through the voice menu, the title with the main menu,
// the tour and its map menu to a regional map. Every capture, scaled back down to 320x200 and read as
// colour numbers, must show what the headless runner dumped at the same key wait of the same keys.
// The clock of the desktop program is held at 12:00:00.00 (the runner's default time of day), so that
// both seed their random numbers alike and the title screen's random patterns agree.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <spawn.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/runner.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using testing_support::Picture;

constexpr const char* kFakeTimeLibrary = "/usr/lib/x86_64-linux-gnu/faketime/libfaketime.so.1";
constexpr auto kStepLimit = std::chrono::seconds(20);  // a screen not shown by then is a failure
constexpr double kAgreement = 0.99;                   // of the 64,000 pixels

std::optional<fs::path> OnPath(const std::string& tool) {
  const char* path = std::getenv("PATH");
  std::string dirs = path ? path : "/usr/bin:/bin";
  for (std::size_t start = 0; start <= dirs.size();) {
    const std::size_t end = std::min(dirs.find(':', start), dirs.size());
    const fs::path candidate = fs::path(dirs.substr(start, end - start)) / tool;
    if (access(candidate.c_str(), X_OK) == 0) return candidate;
    start = end + 1;
  }
  return std::nullopt;
}

// A child process with extra environment entries; its output goes to `output` (or nowhere).
pid_t Spawn(const std::vector<std::string>& args, const std::vector<std::string>& extra_env = {},
            const fs::path& output = "/dev/null", const fs::path& directory = {}) {
  std::vector<std::string> environment(extra_env);
  for (char** e = environ; *e != nullptr; ++e) environment.emplace_back(*e);
  std::vector<char*> argv, envp;
  std::vector<std::string> words(args);
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  for (std::string& e : environment) envp.push_back(e.data());
  envp.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  if (!directory.empty()) posix_spawn_file_actions_addchdir_np(&actions, directory.c_str());
  pid_t child = -1;
  if (posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) child = -1;
  posix_spawn_file_actions_destroy(&actions);
  return child;
}

int Wait(pid_t child) {
  int status = 0;
  if (child < 0 || waitpid(child, &status, 0) != child) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

int RunTool(const std::vector<std::string>& args, const std::vector<std::string>& extra_env, const fs::path& output = "/dev/null") {
  return Wait(Spawn(args, extra_env, output));
}

// A process that is stopped and reaped when the test ends, however it ends.
class Child {
 public:
  explicit Child(pid_t pid) : pid_(pid) {}
  ~Child() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      Wait(pid_);
    }
  }
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;
  pid_t pid() const { return pid_; }

 private:
  pid_t pid_;
};

// How many of the 320x200 pixels of `expected` the capture shows in the same colour class: the
// capture's picture area (the largest 4:3 rectangle in the middle of the window) is sampled at the
// centre of every pixel of the graphics screen and read as the nearest of the four palette colours.
double Agreement(const Picture& capture, const Picture& expected) {
  if (!expected.indexed || expected.width != 320 || expected.height != 200 || capture.width <= 0) return 0;
  int width = capture.width, height = capture.height, left = 0, top = 0;
  if (capture.width * 3 > capture.height * 4) {
    width = capture.height * 4 / 3;
    left = (capture.width - width) / 2;
  } else {
    height = capture.width * 3 / 4;
    top = (capture.height - height) / 2;
  }
  auto rgb = [&](int x, int y) {
    const uint32_t v = capture.At(x, y);
    return capture.indexed ? capture.palette.at(v) : v;
  };
  auto nearest = [&](uint32_t colour) {
    uint32_t best = 0;
    long best_distance = -1;
    for (uint32_t i = 0; i < expected.palette.size() && i < 4; ++i) {
      long d = 0;
      for (int shift : {16, 8, 0}) {
        const long diff = static_cast<long>((colour >> shift) & 0xFF) - static_cast<long>((expected.palette[i] >> shift) & 0xFF);
        d += diff * diff;
      }
      if (best_distance < 0 || d < best_distance) best = i, best_distance = d;
    }
    return best;
  };
  int same = 0;
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 320; ++x) {
      const int cx = left + static_cast<int>((x + 0.5) * width / 320);
      const int cy = top + static_cast<int>((y + 0.5) * height / 200);
      same += nearest(rgb(cx, cy)) == expected.At(x, y);
    }
  return same / 64000.0;
}

TEST(WindowTest, DesktopWindowShowsWhatTheRunnerDumps) {
  const auto xvfb = OnPath("Xvfb");
  const auto xdotool = OnPath("xdotool");
  const auto import = OnPath("import");
  if (!xvfb || !xdotool || !import) GTEST_SKIP() << "Xvfb, xdotool and ImageMagick's import are needed (make test-window)";
  if (access(kFakeTimeLibrary, R_OK) != 0) GTEST_SKIP() << "libfaketime is needed to hold the desktop clock";
  const fs::path desktop = testing_support::HeadlessBinary().parent_path() / "landguide";
  if (access(desktop.c_str(), X_OK) != 0) GTEST_SKIP() << "no desktop program in this build";
  if (!testing_support::DataSetAvailable()) GTEST_SKIP() << "no data set";

  testing_support::Scenario scenario;
  scenario.CopyDataSet();

  // The same keys in the runner, with a dump at every key wait: wait n shows the screen after n - 1 keys.
  const std::vector<std::string> keys = {"3", "Return", "2", "F2", "shift+a"};
  const testing_support::HeadlessRun dumps = scenario.Run({"--keys", "3{Enter}2{F2}A", "--dump", "waits"});
  ASSERT_EQ(dumps.exit_status, 124);
  std::vector<Picture> expected;
  for (std::size_t n = 1; n <= keys.size() + 1; ++n) expected.push_back(dumps.WaitPicture(static_cast<int>(n)));

  // A display of its own; Xvfb writes the number it chose to the pipe.
  int pipe_ends[2];
  ASSERT_EQ(pipe(pipe_ends), 0);
  const std::string display_fd = std::to_string(pipe_ends[1]);
  Child server(Spawn({xvfb->string(), "-displayfd", display_fd, "-screen", "0", "1024x768x24", "-nolisten", "tcp"}));
  close(pipe_ends[1]);
  std::string number;
  char c = 0;
  while (read(pipe_ends[0], &c, 1) == 1 && c != '\n') number += c;
  close(pipe_ends[0]);
  ASSERT_FALSE(number.empty()) << "Xvfb did not start";
  const std::string display = "DISPLAY=:" + number;

  Child program(Spawn({desktop.string()},
                      {display, "SDL_AUDIODRIVER=dummy", std::string("LD_PRELOAD=") + kFakeTimeLibrary,
                       "FAKETIME=2026-01-01 12:00:00", "FAKETIME_DONT_FAKE_MONOTONIC=1",
                       // a sanitized build would refuse the clock library loaded ahead of its own
                       "ASAN_OPTIONS=verify_asan_link_order=0"},
                      scenario.dir() / "desktop-output", scenario.dir()));
  const fs::path window_file = scenario.dir() / "window";
  ASSERT_EQ(RunTool({xdotool->string(), "search", "--sync", "--name", "Land guide"}, {display}, window_file), 0);
  std::string window = testing_support::ReadWholeFile(window_file);
  window = window.substr(0, window.find('\n'));
  ASSERT_FALSE(window.empty());

  // Step by step: wait until the window shows the dump of this key wait, then type the next key.
  // The program loses keys typed ahead, so a key is typed only once its screen is up.
  for (std::size_t step = 0; step < expected.size(); ++step) {
    const fs::path capture_file = scenario.dir() / ("capture-" + std::to_string(step + 1) + ".png");
    double best = 0;
    const auto deadline = std::chrono::steady_clock::now() + kStepLimit;
    while (best < kAgreement && std::chrono::steady_clock::now() < deadline) {
      if (RunTool({import->string(), "-window", window, "png:" + capture_file.string()}, {display}) == 0) {
        best = std::max(best, Agreement(testing_support::ReadPng(capture_file), expected[step]));
      }
      if (best < kAgreement) std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    ASSERT_GE(best, kAgreement) << "key wait " << step + 1 << ": the window never showed the runner's screen";
    if (step < keys.size()) {
      ASSERT_EQ(RunTool({xdotool->string(), "key", "--window", window, keys[step]}, {display}), 0);
    }
  }
}

}  // namespace
