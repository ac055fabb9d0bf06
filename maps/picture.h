#pragma once
// The run-length map pictures: one byte a run, colour in bits 7-6, run length minus one in bits 5-0,
// rows of 198 pixels from (1, 1). Read in whole 128-byte records, at most 20 of them.
#include <array>
#include <cstdint>

inline constexpr uint16_t kPictureRecordSize = 128;
inline constexpr uint16_t kPictureMaxRecords = 20;
inline constexpr std::size_t kPictureBufferSize = 2600;

// The whole picture file as read.
extern std::array<uint8_t, kPictureBufferSize> PictureBuffer;
