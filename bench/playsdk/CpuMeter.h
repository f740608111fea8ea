#pragma once
// CPU time of this process, of one thread, and of the X server the bench draws on.

#include <sys/types.h>

double ProcessCpuSeconds();
double ThreadCpuSeconds();
double ResidentMb();

// The X server of $DISPLAY (Xvfb or Xorg running on this machine); 0 when none is found.
pid_t FindXServer();
// User and system time of a process from /proc; 0 when it cannot be read.
double ProcessCpuSecondsOf(pid_t pid);
