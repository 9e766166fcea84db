// The few system calls both programs make the same way: writing all of some
// bytes to a terminal, and the clock that only moves forward.
#pragma once

#include <cstdint>
#include <string>

// Writes all of the bytes, waiting while the terminal is full; gives up only
// when the descriptor has gone.
void WriteAll(int fd, const std::string& bytes);

// Milliseconds of the monotonic clock.
int64_t MonotonicMs();
