/*
 * Sets how SIGXFSZ and SIGPIPE are handled, both together. One helper installs the given action
 * for the two signals; the ignore variant passes SIG_IGN and the default variant passes SIG_DFL.
 * On Windows both functions do nothing.
 */
#include "platform/write_signals.h"

#ifndef _WIN32
#include <signal.h>

#include <initializer_list>
#endif

namespace toa {

#ifdef _WIN32

void ignoreWriteSignals() {}

void defaultWriteSignals() {}

#else

namespace {

void setWriteSignals(void (*action)(int)) {
    struct sigaction disposition {};
    disposition.sa_handler = action;
    sigemptyset(&disposition.sa_mask);
    for (const int number : {SIGXFSZ, SIGPIPE}) ::sigaction(number, &disposition, nullptr);
}

}  // namespace

void ignoreWriteSignals() {
    setWriteSignals(SIG_IGN);
}

void defaultWriteSignals() {
    setWriteSignals(SIG_DFL);
}

#endif

}  // namespace toa
