#pragma once
// The run-time's way out of the program: a normal halt with an exit code, and the fatal report of a
// failed I/O check ("Runtime error 002 at 1A2B:0034.").
#include <cstdint>
#include <source_location>
#include <string>

namespace platform {

// Thrown to end the program; the host's main() catches it and exits with the code.
struct ProgramHalt {
  int exit_code;
  std::string report;  // the fatal report as written to standard output, empty for a normal halt
};

[[noreturn]] void Halt(int exit_code);

// Writes the fatal report for `error_code` on standard output and ends the program with it as the exit
// code. The code location is derived from the call site, so it is the same for one site in every run.
[[noreturn]] void RunError(uint16_t error_code, std::source_location site = std::source_location::current());

// The report text for an error at a call site, without the line end.
std::string RunErrorReport(uint16_t error_code, std::source_location site);

}  // namespace platform
