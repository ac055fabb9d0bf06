#include "platform/sdl/sdl_host.h"

#include <algorithm>
#include <thread>

#include "platform/display.h"
#include "platform/keyboard.h"
#include "platform/keymap.h"
#include "platform/machine.h"
#include "platform/runtime.h"
#include "platform/sdl/sdl_keys.h"

namespace sdl_host {
namespace {

using std::chrono::duration_cast;
using std::chrono::microseconds;
using std::chrono::milliseconds;

// The adapter's own frame rate: the picture is shown at it while the program waits.
constexpr auto kFramePeriod = microseconds(16'667);
// How far machine time may be ahead of the real clock before the host waits: well inside the sound's
// latency, so the sound is always made before it is played.
constexpr auto kAheadAllowance = milliseconds(2);
// Events are looked at this often at least while the program keeps the machine busy.
constexpr auto kEventPeriod = milliseconds(5);

}  // namespace

SdlHost::~SdlHost() {
  if (sdl_started_) SDL_Quit();
}

bool SdlHost::Open(std::string& error) {
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    error = std::string("cannot start the display: ") + SDL_GetError();
    return false;
  }
  sdl_started_ = true;
  if (!view_.Open(kWindowTitle, error)) return false;
  // Keys come as physical keys; no text input or input method is wanted.
  SDL_StopTextInput();
  audio_.Start();
  real_anchor_ = Clock::now();
  machine_anchor_ = platform::MachineClocks();
  last_present_ = real_anchor_ - kFramePeriod;
  last_events_ = real_anchor_;
  view_.Present();
  return true;
}

uint64_t SdlHost::RealClocks() const {
  const auto elapsed_us = duration_cast<microseconds>(Clock::now() - real_anchor_).count();
  return machine_anchor_ + static_cast<uint64_t>(elapsed_us) * platform::kTimerInputHz / 1'000'000;
}

void SdlHost::CatchUpMachine() {
  const uint64_t real = RealClocks();
  const uint64_t machine = platform::MachineClocks();
  if (machine < real) platform::AdvanceMachineTime(real - machine);
}

void SdlHost::PresentIfDue() {
  const auto now = Clock::now();
  if (now - last_present_ < kFramePeriod) return;
  last_present_ = now;
  view_.Present();
}

void SdlHost::HandleKey(const SDL_KeyboardEvent& key) {
  const SDL_Scancode scancode = key.keysym.scancode;
  const bool alt = (key.keysym.mod & KMOD_ALT) != 0;
  // Alt+Enter is the host's: the keyboard BIOS gives the program nothing for it.
  if (alt && (scancode == SDL_SCANCODE_RETURN || scancode == SDL_SCANCODE_KP_ENTER)) {
    if (!key.repeat) view_.ToggleFullScreen();
    return;
  }
  const auto pc_key = PcKeyForScancode(scancode);
  if (!pc_key) return;
  key_since_report_ = true;
  // A held key repeats, as the keyboard's typematic repeat made the BIOS type it again.
  const platform::KeyBytes bytes = platform::TranslateKey(*pc_key, ModifiersFromSdl(key.keysym.mod));
  if (bytes.count > 0) platform::PushKeyBytes(bytes.view());
}

bool SdlHost::HandleEvents() {
  last_events_ = Clock::now();
  bool closed = false;
  SDL_Event event;
  while (SDL_PollEvent(&event)) {
    switch (event.type) {
      case SDL_QUIT:
        closed = true;
        break;
      case SDL_KEYDOWN:
        HandleKey(event.key);
        break;
      case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_CLOSE) closed = true;
        if (event.window.event == SDL_WINDOWEVENT_EXPOSED || event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
          last_present_ = Clock::now() - kFramePeriod;
        break;
      default:
        break;
    }
  }
  return closed;
}

// Closing the window ends the program at once, as switching the PC off did; the exit status is 0.
void SdlHost::EndOnClose() { platform::Halt(0); }

void SdlHost::AwaitInput(platform::KeyWaitKind kind) {
  for (;;) {
    if (HandleEvents()) EndOnClose();
    CatchUpMachine();
    PresentIfDue();
    if (kind == platform::KeyWaitKind::Poll || platform::KeyWaiting()) return;
    // Sleep until the next frame is due or an event comes.
    const auto until_frame = duration_cast<milliseconds>(last_present_ + kFramePeriod - Clock::now());
    SDL_WaitEventTimeout(nullptr, static_cast<int>(std::clamp<int64_t>(until_frame.count(), 1, 17)));
  }
}

void SdlHost::Pause() {
  const uint64_t allowance =
      static_cast<uint64_t>(duration_cast<microseconds>(kAheadAllowance).count()) * platform::kTimerInputHz / 1'000'000;
  // Called often while the machine is busy (the voice players): cheap when nothing is to be done.
  if (platform::MachineClocks() <= RealClocks() + allowance && Clock::now() - last_events_ < kEventPeriod) {
    CatchUpMachine();
    return;
  }
  for (;;) {
    if (HandleEvents()) EndOnClose();
    PresentIfDue();
    const uint64_t machine = platform::MachineClocks();
    const uint64_t real = RealClocks();
    if (machine <= real + allowance) break;
    const auto ahead_us = static_cast<int64_t>((machine - real) * 1'000'000 / platform::kTimerInputHz);
    const auto until_frame = duration_cast<microseconds>(last_present_ + kFramePeriod - Clock::now()).count();
    std::this_thread::sleep_for(microseconds(std::clamp<int64_t>(std::min(ahead_us, until_frame), 100, 17'000)));
  }
  CatchUpMachine();
}

void SdlHost::ShowFatalReport(std::string_view report) {
  // The report stands on a clean text screen, as the console shows it, until a key or the close.
  platform::SetVideoMode(platform::VideoMode::Text);
  const auto memory = platform::VideoMemory();
  const std::size_t length = std::min<std::size_t>(report.size(), platform::kTextColumns);
  for (std::size_t i = 0; i < length; ++i) {
    memory[2 * i] = static_cast<uint8_t>(report[i]);
    memory[2 * i + 1] = 0x07;
  }
  platform::SetTextCursor(0, 1);
  platform::SetTextCursorVisible(true);
  key_since_report_ = false;
  platform::ClearKeyboard();
  for (;;) {
    if (HandleEvents()) return;
    CatchUpMachine();
    PresentIfDue();
    if (key_since_report_ || platform::KeyWaiting()) return;
    SDL_WaitEventTimeout(nullptr, 17);
  }
}

}  // namespace sdl_host
