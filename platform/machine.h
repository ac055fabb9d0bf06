#pragma once
// Machine time of the emulated PC. It is counted in cycles of the timer's 1,193,182 Hz input clock,
// which is what the BIOS tick count and the time of day are made from.
#include <cstdint>

namespace platform {

inline constexpr uint32_t kTimerInputHz = 1'193'182;
inline constexpr uint32_t kClocksPerBiosTick = 65'536;
inline constexpr uint32_t kBiosTicksPerDay = 0x1800B0;

// Clocks since the run began (never goes back).
uint64_t MachineClocks();
double MachineMilliseconds();
// Time passes. While interrupts are enabled the BIOS tick count at 0040:006Ch follows it (with the
// day rollover flag at 0040:0070h); while they are disabled the ticks are lost, as on the real PC.
void AdvanceMachineTime(uint64_t clocks);
void AdvanceMachineMilliseconds(uint32_t delay_ms);

// The processor's interrupt flag.
bool InterruptsEnabled();
void DisableInterrupts();
void EnableInterrupts();

// BIOS tick count (0040:006Ch, 32 bits) and day rollover flag (0040:0070h).
uint32_t BiosTickCount();
void SetBiosTickCount(uint32_t ticks);
uint8_t BiosDayRollover();
void SetBiosDayRollover(uint8_t flag);

// Sets the time of day the clock starts from (the BIOS count and the clocks inside the current tick).
void SetTimeOfDay(uint16_t hour, uint16_t minute, uint16_t second, uint16_t hundredths);
// The time of day as DOS reports it, from the tick count and the clocks inside the current tick.
void GetTime(uint16_t& hour, uint16_t& minute, uint16_t& second, uint16_t& hundredths);

// Back to the state of a machine just switched on, at 00:00:00.00 with interrupts enabled.
void ResetMachineTime();

}  // namespace platform
