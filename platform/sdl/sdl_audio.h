#pragma once
// The sound of the emulated machine on the desktop's audio device. Audio sample n plays the machine's
// sample n + offset, the offset fixed when the device starts: the machine's sample at that moment less
// a latency that leaves the machine time to get ahead of what is being played. No sample is ever
// played twice, and none is skipped but silence: when the machine has made a clip far ahead of what
// is playing, the silence before the clip's first sound may be skipped, so the clip starts at once.
#include <SDL.h>

#include <atomic>
#include <cstdint>
#include <optional>

namespace sdl_host {

// The device is asked for blocks this small, so that a tone starts soon after the program asks.
inline constexpr int kDeviceBufferSamples = 512;
// The machine's sound reaches the speakers at least this much after it was made: two device blocks,
// so that the machine has always made a block before the device asks for it.
inline constexpr int kMinimumLatencySamples = 2 * kDeviceBufferSamples;  // about 21 ms at 48 kHz

class Audio {
 public:
  Audio() = default;
  ~Audio();
  Audio(const Audio&) = delete;
  Audio& operator=(const Audio&) = delete;

  // Opens the device and starts playing from the machine's present moment. False when there is no
  // device: the program then runs silent.
  bool Start();
  // The machine sample up to which the device has asked for sound; nothing while there is no device.
  std::optional<int64_t> RequestedEnd() const;
  // The samples the device asks for at a time.
  int BlockSamples() const { return block_samples_; }
  // Skips the silence that lies before the next sound the machine has made, up to a short margin;
  // returns the samples skipped (0 without a device).
  int64_t SkipSilence();

 private:
  static void Callback(void* self, Uint8* stream, int length);

  SDL_AudioDeviceID device_ = 0;
  int block_samples_ = kDeviceBufferSamples;
  int64_t next_machine_sample_ = 0;  // the audio thread's, once started; others lock the device
  std::atomic<int64_t> requested_end_{0};
  std::atomic<bool> running_{false};
};

}  // namespace sdl_host
