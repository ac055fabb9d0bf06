#pragma once
// The sound of the emulated machine on the desktop's audio device. Audio sample n plays the machine's
// sample n + offset, the offset fixed when the device starts: the machine's sample at that moment less
// a latency that leaves the machine time to get ahead of what is being played. The mapping never
// changes, so no sample is ever skipped or played twice.
#include <SDL.h>

#include <cstdint>

namespace sdl_host {

// The machine's sound reaches the speakers this much after it was made.
inline constexpr int kLatencySamples = 1024;  // about 21 ms at 48 kHz
inline constexpr int kDeviceBufferSamples = 512;

class Audio {
 public:
  Audio() = default;
  ~Audio();
  Audio(const Audio&) = delete;
  Audio& operator=(const Audio&) = delete;

  // Opens the device and starts playing from the machine's present moment. False when there is no
  // device: the program then runs silent.
  bool Start();

 private:
  static void Callback(void* self, Uint8* stream, int length);

  SDL_AudioDeviceID device_ = 0;
  int64_t next_machine_sample_ = 0;  // used by the audio thread only, once started
};

}  // namespace sdl_host
