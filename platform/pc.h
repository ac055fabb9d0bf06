#pragma once
// The hardware fitted to the emulated PC, chosen by the host before the program starts.
namespace platform {

// Whether the machine has a first printer port (where the external speaker device plugs in). With one,
// the BIOS data area word at 0040:0008h holds its base 378h; without, it holds 0. The choice is the
// host's and survives ResetPlatform; a machine has the port unless told otherwise.
void SetPrinterPortPresent(bool present);
bool PrinterPortPresent();

}  // namespace platform
