#pragma once
// CPU time of this process, of one thread, and of the X server the bench draws on.

#include <sys/types.h>

#include <cstdint>

double ProcessCpuSeconds();
double ThreadCpuSeconds();
double ResidentMb();
// Context switches of every thread of this process so far: its wake-ups, which a loaded machine does not change.
uint64_t ContextSwitches();

// The X server of $DISPLAY (Xvfb or Xorg running on this machine); 0 when none is found.
pid_t FindXServer();
// User and system time of a process from /proc; 0 when it cannot be read.
double ProcessCpuSecondsOf(pid_t pid);
// The machine's load average over the last minute, which every figure of a shared machine stands beside.
double LoadAverage();
