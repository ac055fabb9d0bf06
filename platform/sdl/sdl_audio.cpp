#include "platform/sdl/sdl_audio.h"

#include <algorithm>
#include <span>

#include "platform/machine.h"
#include "platform/sound.h"

namespace sdl_host {

Audio::~Audio() {
  if (device_) SDL_CloseAudioDevice(device_);
}

bool Audio::Start() {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
  SDL_AudioSpec wanted{};
  wanted.freq = static_cast<int>(platform::kAudioSampleRate);
  wanted.format = AUDIO_S16SYS;
  wanted.channels = 1;
  wanted.samples = kDeviceBufferSamples;
  wanted.callback = &Audio::Callback;
  wanted.userdata = this;
  SDL_AudioSpec got{};
  // Only the block size may differ: SDL converts the rest to whatever the device wants.
  device_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, &got, SDL_AUDIO_ALLOW_SAMPLES_CHANGE);
  if (!device_) return false;
  block_samples_ = std::max(1, static_cast<int>(got.samples));
  const int latency_samples = std::max(kMinimumLatencySamples, 2 * block_samples_);
  next_machine_sample_ =
      static_cast<int64_t>(platform::AudioSampleAtClock(platform::MachineClocks())) - latency_samples;
  requested_end_ = next_machine_sample_;
  running_ = true;
  SDL_PauseAudioDevice(device_, 0);
  return true;
}

int64_t Audio::SkipSilence() {
  // A few samples of the silence are kept, so that the sound's onset is never cut.
  constexpr uint64_t kMarginSamples = 64;
  if (!running_) return 0;
  SDL_LockAudioDevice(device_);
  int64_t skipped = 0;
  if (next_machine_sample_ >= 0) {
    const uint64_t silent = platform::SilentSamplesFrom(static_cast<uint64_t>(next_machine_sample_));
    if (silent > kMarginSamples) {
      skipped = static_cast<int64_t>(silent - kMarginSamples);
      next_machine_sample_ += skipped;
      requested_end_.store(next_machine_sample_, std::memory_order_relaxed);
    }
  }
  SDL_UnlockAudioDevice(device_);
  return skipped;
}

std::optional<int64_t> Audio::RequestedEnd() const {
  if (!running_) return std::nullopt;
  return requested_end_.load(std::memory_order_relaxed);
}

void Audio::Callback(void* self, Uint8* stream, int length) {
  auto& audio = *static_cast<Audio*>(self);
  std::span<int16_t> out(reinterpret_cast<int16_t*>(stream), static_cast<std::size_t>(length) / 2);
  // Before the machine's first sample there is silence.
  if (audio.next_machine_sample_ < 0) {
    const auto silent = static_cast<std::size_t>(std::min<int64_t>(-audio.next_machine_sample_, out.size()));
    std::fill_n(out.begin(), silent, int16_t{0});
    out = out.subspan(silent);
    audio.next_machine_sample_ += static_cast<int64_t>(silent);
  }
  if (!out.empty()) {
    const auto first = static_cast<uint64_t>(audio.next_machine_sample_);
    platform::RenderSound(first, out);
    platform::DiscardSoundBefore(first);
    audio.next_machine_sample_ += static_cast<int64_t>(out.size());
  }
  audio.requested_end_.store(audio.next_machine_sample_, std::memory_order_relaxed);
}

}  // namespace sdl_host
