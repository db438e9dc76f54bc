#include "engine/app/stop_request.h"

#include <csignal>

namespace dw::stop_request {
namespace {

volatile std::sig_atomic_t requested = 0;

// Unused in the browser build, which has no signals.
[[maybe_unused]] void note(int signal) { requested = signal; }

}  // namespace

void install() {
#ifndef __EMSCRIPTEN__
  struct sigaction action {};
  action.sa_handler = &note;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;  // no SA_RESTART: a read waiting for a control line returns
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
  std::signal(SIGPIPE, SIG_IGN);
#endif
}

int signal() { return requested; }

const char* name(int signal) { return signal == SIGINT ? "SIGINT" : signal == SIGTERM ? "SIGTERM" : "a signal"; }

void reset() { requested = 0; }

}  // namespace dw::stop_request
