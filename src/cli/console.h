#pragma once
// What the tool needs of the terminal it runs in, one file per system
// (console_posix.cpp, console_win32.cpp).
namespace ostrel::cli {

// From now on Ctrl-C calls `handler` (on Windows Ctrl-Break too) instead of
// ending the program, until ReleaseInterrupt. The handler may run on
// another thread or in a signal handler: it should only count.
void CatchInterrupt(void (*handler)());
void ReleaseInterrupt();

// Standard output and error as the Windows tool writes them: bytes as they
// are (no CR LF made of LF) into files and pipes, and UTF-8 shown as
// readable characters in a console window. Called once at the start of
// ostrel.exe (main_win32.cpp); FlushStandardStreams at its end. Not needed
// on POSIX systems, whose terminals take the bytes as they are.
void PrepareStandardStreams();
void FlushStandardStreams();

}  // namespace ostrel::cli
