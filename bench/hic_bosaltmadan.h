// SPDX-License-Identifier: MIT
// Forced into the stream layer for the floor of scripted sessions: poll always reports input waiting, so the
// program never flushes before a read, as if its dialogue were written without any flushing.
#include <poll.h>
#define poll(fds, nfds, timeout) (static_cast<void>(fds), static_cast<void>(nfds), static_cast<void>(timeout), 1)
