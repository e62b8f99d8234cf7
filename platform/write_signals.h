#pragma once

// The signals with which the system ends a program that writes past the file-size limit
// (SIGXFSZ) or into a pipe nobody reads any more (SIGPIPE).
namespace toa {

// Both programs ignore them from the start: the write then fails with an error (EFBIG, EPIPE)
// that the run reports like any other failed write, removing its temporary files, instead of
// ending without a word. No effect on Windows, which has neither.
void ignoreWriteSignals();

// Gives them back their default action, for a program this one starts (which would otherwise
// inherit the ignoring). Async-signal-safe: callable between fork and exec.
void defaultWriteSignals();

}  // namespace toa
