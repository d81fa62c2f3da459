#pragma once
// The program-wide settings that decide how raw measurement blocks are read
// (byte order) and shown (distance and angle units). One instance lives as
// long as the program; INST and UNIT blocks change it, nothing resets it.
namespace ostrel {

enum class ByteOrder { MsbFirst, LsbFirst };

struct RawDecoderSettings {
  ByteOrder byteOrder = ByteOrder::MsbFirst;
  int distanceUnit = 0;  // 0 metres, 1 international feet, 2 US survey feet
  int angleUnit = 0;     // 0 degrees-minutes-seconds, 1 gon, 2 mil
};

}  // namespace ostrel
