// Keeps the serial adapter library non-empty before its sources land.
namespace ostrel::serial_placeholder {
int Unused() { return 0; }
}  // namespace ostrel::serial_placeholder
