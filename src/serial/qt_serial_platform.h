#pragma once
// What the Qt serial adapter does with the system below QSerialPort, one
// file per system (qt_serial_port_posix.cpp, qt_serial_port_win32.cpp).
#include <QtGlobal>
#include <cstdint>

namespace ostrel {

// Waits until every byte written to the port's device has left it.
void DrainOutput(qintptr handle);
// Writes what the device takes at once, bypassing Qt's queue; how many
// bytes went (0 where the system leaves all writing to Qt).
int WriteStraight(qintptr handle, const std::uint8_t* bytes, int count);

}  // namespace ostrel
