#pragma once
// A host for unit tests: keys the test queues beforehand are typed one keystroke at a time, only when
// the program waits for a key; the trace is kept in memory. A Blocking wait with no keys left ends the
// run with exit code 124, as the headless runner does.
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "platform/host.h"

namespace testing_support {

class TestHost final : public platform::Host {
 public:
  TestHost();   // resets the platform and installs itself
  ~TestHost() override;

  // One keystroke: an ordinary character, or an extended key given by its scan code.
  void Type(std::string_view characters);
  void TypeExtended(uint8_t scan_code);

  void AwaitInput(platform::KeyWaitKind kind) override;
  void Pause() override {}
  void Trace(std::string_view event) override { trace.emplace_back(event); }

  std::vector<std::string> trace;
  int key_waits = 0;

 private:
  std::deque<std::vector<uint8_t>> keystrokes_;
};

}  // namespace testing_support
