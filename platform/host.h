#pragma once
// The host puts the emulated PC on a real machine: it feeds keys, lets program time pass, shows the
// display and plays the sound. The program never knows which host runs it.
#include <cstdint>
#include <string_view>

namespace platform {

enum class KeyWaitKind : uint8_t {
  Blocking,  // the program waits for a key and the keyboard queue is empty
  Poll,      // the program asks whether a key is pending and the queue is empty
};

class Host {
 public:
  virtual ~Host() = default;
  // The program waits for (or polls for) a key and none is queued. The host may queue keys
  // (PushKeyBytes) and may advance machine time before it returns. After a Blocking wait the host
  // returns only with a key queued; it ends the run with Halt when it has no more keys to give.
  virtual void AwaitInput(KeyWaitKind kind) = 0;
  // Machine time has been advanced by a wait of the program (a delay, a sound being heard); a host
  // that runs in real time lets real time catch up with machine time here.
  virtual void Pause() = 0;
  // One event of the run, for the trace: "open ftx.dat", "tone 200", "mode graphics", ...
  virtual void Trace(std::string_view event) = 0;
  // The run ends with a fatal report already written to standard output; a windowed host keeps it
  // visible until the user has seen it.
  virtual void ShowFatalReport(std::string_view /*report*/) {}
};

// The host the platform reports to. Until a host is installed, a silent one that has no keys is used.
void InstallHost(Host& host);
void RemoveHost();
Host& CurrentHost();

}  // namespace platform
