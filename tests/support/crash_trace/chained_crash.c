// Crashes the way the program did inside JavaScriptCore: a handler of its own, put in after the
// preloaded crash trace's, passes each fault on to the one before it, as JavaScriptCore's does.
// Entered a second time, the fault came back after the trace's handler returned: it says so and
// ends with its own status, so the test fails at once instead of hanging.

#define _GNU_SOURCE
#include <signal.h>
#include <stdint.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>

static struct sigaction before;
static volatile sig_atomic_t entered = 0;

static void chained(int signal_number, siginfo_t* info, void* context) {
  if (++entered > 1) {
    static const char again[] = "the fault came back after the crash trace\n";
    if (write(STDERR_FILENO, again, sizeof again - 1) < 0) {
    }
    _exit(3);
  }
  if (before.sa_flags & SA_SIGINFO)
    before.sa_sigaction(signal_number, info, context);
  else if (before.sa_handler != SIG_DFL && before.sa_handler != SIG_IGN)
    before.sa_handler(signal_number);
}

int main(void) {
  struct sigaction action;
  memset(&action, 0, sizeof action);
  action.sa_sigaction = chained;
  action.sa_flags = SA_SIGINFO;
  sigemptyset(&action.sa_mask);
  sigaction(SIGSEGV, &action, &before);
  // The address comes through a volatile so the compiler cannot see the fault it is meant to cause.
  volatile uintptr_t nowhere = 16;
  return *(volatile int*)nowhere;
}
