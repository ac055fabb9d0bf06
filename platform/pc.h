#pragma once
// The PC hardware the voice players drive, emulated: I/O ports, the programmable interval timer,
// system control port 61h with the internal speaker, the first printer port with the external speaker
// device on it, the diskette output register, the BIOS data area, conventional memory and the idle step.
//
// Time inside the machine is virtual. Each port access and each idle step advances machine time
// (machine.h) by a fixed cost, so the players' busy-waits and their calibration against the timer
// behave as on a real PC. The chips are pure models: what the speakers did is recorded as timestamped
// changes (speaker_record.h), and turning it into audio is a separate step (sound.h).
#include <cstdint>
#include <span>

namespace platform {

// Whether the machine has a first printer port (where the external speaker device plugs in). With one,
// the BIOS data area word at 0040:0008h holds its base 378h; without, it holds 0. The choice is the
// host's and survives ResetPlatform; a machine has the port unless told otherwise.
void SetPrinterPortPresent(bool present);
bool PrinterPortPresent();

// ---- Ports ---------------------------------------------------------------------------------------

inline constexpr uint16_t kTimerChannel0Port = 0x40;
inline constexpr uint16_t kTimerChannel2Port = 0x42;
inline constexpr uint16_t kTimerControlPort = 0x43;
inline constexpr uint16_t kSystemControlPort = 0x61;  // bit 0 channel 2 gate, bit 1 speaker data
inline constexpr uint16_t kDisketteOutputPort = 0x3F2;
inline constexpr uint16_t kFirstPrinterPortBase = 0x378;

uint8_t PortRead(uint16_t port);
void PortWrite(uint16_t port, uint8_t value);
// The processor's shortest no-operation step.
void IdleStep();
// `count` idle steps in a row: a busy-wait loop, taking the time of as many single steps.
void IdleSteps(uint32_t count);

// ---- BIOS data area (segment 0040h) ----------------------------------------------------------------

inline constexpr uint16_t kBiosPrinterBase = 0x08;    // word, first printer port base, 0 = none
inline constexpr uint16_t kBiosMotorStatus = 0x3F;    // byte, bits 0-3 = motor of drive 0-3 running
inline constexpr uint16_t kBiosTickCountLow = 0x6C;   // word
inline constexpr uint16_t kBiosTickCountHigh = 0x6E;  // word
inline constexpr uint16_t kBiosDayRollover = 0x70;    // byte

// The tick count and the rollover flag are the clock of machine.h seen through memory.
uint8_t ReadBiosByte(uint16_t offset);
uint16_t ReadBiosWord(uint16_t offset);
void WriteBiosByte(uint16_t offset, uint8_t value);
void WriteBiosWord(uint16_t offset, uint16_t value);

// ---- Conventional memory -----------------------------------------------------------------------------

// The byte at segment:offset of the first megabyte (addresses wrap at 1 MiB, as on the 8088).
uint8_t ReadMemoryByte(uint16_t segment, uint16_t offset);
// `bytes` bytes from segment:offset on, for loading data into memory (must not run past 1 MiB).
std::span<uint8_t> MemoryBlock(uint16_t segment, uint16_t offset, uint32_t bytes);
// A block of at least `bytes` bytes from the free memory, at offset 0 of the returned segment, filled
// with zeros; 0 when no block that large is free. FreeMemory gives it back.
uint16_t AllocateMemory(uint32_t bytes);
void FreeMemory(uint16_t segment);

// ---- Machine speed ---------------------------------------------------------------------------------

// What one port access and one idle step cost, in 64ths of a timer clock. The standard machine is a
// 386-class PC of about 20 MHz with its ports on the 8 MHz expansion bus: an idle step (NOP) takes
// 0.14 microseconds, a port access with the instructions around it 1.66 microseconds. On it the
// speaker player's calibration chooses a bit delay for which a block of 1,752 bits lasts one cycle of
// the system clock channel, and the printer-port player polls the timer often enough to send one bit
// in every period of channel 2 at every rate.
inline constexpr uint32_t kCostUnitsPerClock = 64;
struct MachineCosts {
  uint32_t port_access = 127;
  uint32_t idle_step = 11;
};
inline constexpr MachineCosts kStandardMachineCosts{};
void SetMachineCosts(MachineCosts costs);  // a faster or slower machine; kept until changed
MachineCosts CurrentMachineCosts();

// ---- The run-time's tone ---------------------------------------------------------------------------

// Channel 2 as a square wave of `divisor` input clocks (mode 3) with its gate and the speaker data line
// on; and both off again. These program the same chips the ports reach, taking no machine time.
void StartSpeakerTone(uint32_t divisor);
void StopSpeakerTone();

// Back to the state of a machine just switched on (the printer port setting and the machine costs stay).
void ResetPc();

}  // namespace platform
