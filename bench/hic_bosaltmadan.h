// SPDX-License-Identifier: MIT
// Forced into the stream layer for the floor of scripted sessions, so that the program never flushes
// before a read, as if its dialogue were written without any flushing: on POSIX, poll always reports
// input waiting; on Windows, standard input is always a disk file, which no read waits on (the
// output is still written as the buffer fills, at the end of a pass).
#if defined(_WIN32)
// <cstdio> first, so that the C++ library's choice of MinGW-w64's own conversions, made by its first
// header, holds as in the program
#include <cstdio>
#include <windows.h>
#define GetFileType(tutamak) (static_cast<void>(tutamak), DWORD{FILE_TYPE_DISK})
#else
#include <poll.h>
#define poll(fds, nfds, timeout) (static_cast<void>(fds), static_cast<void>(nfds), static_cast<void>(timeout), 1)
#endif
