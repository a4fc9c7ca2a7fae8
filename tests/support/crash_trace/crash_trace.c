// Loaded into the program under test (LD_PRELOAD) by the Xvfb runs of the normal tree: a crash
// writes the program's stack to its log before the process ends as it would have, so a crash
// seen once on a busy machine says where it happened. Only the program loads it: its own
// children (the web processes) start without it.

#define _GNU_SOURCE
#include <execinfo.h>
#include <signal.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

static void on_crash(int signal_number) {
  static const char heading[] = "\n== crash: the program's stack\n";
  static volatile sig_atomic_t told = 0;
  // Ended as the signal would have: JavaScriptCore puts its own handler in front of this one and
  // calls it from there, so this handler's reset flag does not take it away. Without the default
  // action put back and the signal let through, the faulting instruction ran again on return and
  // the process wrote its stack forever instead of ending.
  struct sigaction end;
  memset(&end, 0, sizeof end);
  end.sa_handler = SIG_DFL;
  sigemptyset(&end.sa_mask);
  sigaction(signal_number, &end, NULL);
  sigset_t pass;
  sigemptyset(&pass);
  sigaddset(&pass, signal_number);
  if (!told) {
    told = 1;
    void* frames[64];
    if (write(STDERR_FILENO, heading, sizeof heading - 1) < 0) {
      // Nowhere to tell it; end as the signal would.
    }
    backtrace_symbols_fd(frames, backtrace(frames, 64), STDERR_FILENO);
  }
  sigprocmask(SIG_UNBLOCK, &pass, NULL);
  raise(signal_number);
}

__attribute__((constructor)) static void crash_trace_install(void) {
  unsetenv("LD_PRELOAD");
  // The unwinder is loaded now, not first inside the handler.
  void* frame[1];
  backtrace(frame, 1);
  struct sigaction action;
  memset(&action, 0, sizeof action);
  action.sa_handler = on_crash;
  action.sa_flags = (int)SA_RESETHAND;
  sigemptyset(&action.sa_mask);
  const int signals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT};
  for (size_t i = 0; i < sizeof signals / sizeof signals[0]; ++i) sigaction(signals[i], &action, NULL);
}
