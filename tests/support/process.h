#pragma once
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// Processes of the tests: programs run as people run them, something held while the test goes on,
// and (POSIX only) children of the test, copies of it made by fork, that crash, are killed or are
// given limits and mounts of their own.
namespace toa::prueba {

// What a program wrote and how it ended.
struct ProgramOutput {
    int code = -1;   // the exit code; -1 when the program did not end by itself
    int signal = 0;  // the signal that ended it, if one did
    std::string out;
    std::string err;
};

// Runs `program` with `arguments`, no shell in between, in this process's environment, and
// waits for it.
ProgramOutput runProgram(const std::filesystem::path& program,
                         const std::vector<std::string>& arguments);

// A child that holds something while the test goes on: `take` runs in it and calls the function
// it is given once it holds what it must; that call returns only when this object goes. The
// constructor waits for the call; a child that ends before it is an error. On Windows the child
// is a thread: a file opened without sharing is refused to every other handle, this process's
// too, just as to another program.
class HeldChild {
  public:
    explicit HeldChild(const std::function<void(const std::function<void()>& hold)>& take);
    ~HeldChild();
    HeldChild(const HeldChild&) = delete;
    HeldChild& operator=(const HeldChild&) = delete;

  private:
    struct Held;  // the child and what releases it, as each system has them
    std::unique_ptr<Held> held_;
};

#ifndef _WIN32
// Runs `program` as above from a child in which `prepare` runs first (limits, umask), with the
// write signals at their default action, as a shell starts a program whatever this process
// ignores. Its output goes into pipes, which no file-size limit touches; with `outputClosed` its
// standard output is a pipe whose reader has already gone, as after `| head -c1`.
ProgramOutput runPrepared(const std::filesystem::path& program,
                          const std::vector<std::string>& arguments,
                          const std::function<void()>& prepare, bool outputClosed = false);

// True when this process has no child left, running or waiting to be reaped.
bool noChildLeft();

// The most memory this process has held so far, in MB.
std::size_t peakMemoryMegabytes();

// How a child ended: killed by a signal (its number), or its exit code and what it reported.
struct ChildEnd {
    int signal = 0;
    int code = -1;
    std::string report;
};

// A child running `work` while the test goes on. `prepare` runs first in the child (limits,
// signals, mounts). What `work` returns is the report; an Error it raises ends the child with
// code 3 and its message as the report, any other exception with code 4. `seconds` bounds the
// child's run (then it is killed).
class Child {
  public:
    explicit Child(const std::function<std::string()>& work,
                   const std::function<void()>& prepare = {}, unsigned seconds = 60);
    // Waits for the child unless wait() did.
    ~Child();
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    // Kills the child at once, wherever it is.
    void kill();
    // Waits for the child to end; once.
    ChildEnd wait();

  private:
    // The child and the end of the pipe its report comes through, as the system names them.
    std::intptr_t child_ = -1;
    std::intptr_t report_ = -1;
};

// A child as above, waited for.
ChildEnd runInChild(const std::function<std::string()>& work,
                    const std::function<void()>& prepare = {}, unsigned seconds = 60);

// Runs `work` in a child and kills it after `delay`, wherever it is.
ChildEnd killAfter(const std::function<void()>& work, std::chrono::microseconds delay);

// What `prepare` of runInChild may do to the child:
// its files stop growing at `bytes`: a write past it kills the child (SIGXFSZ), or with
// `killAtLimit` false fails (EFBIG) as it does in the programs, which ignore the signal;
std::function<void()> fileSizeLimit(std::size_t bytes, bool killAtLimit);
// its standard error goes to `file`;
std::function<void()> standardErrorTo(const std::filesystem::path& file);
// the memory it may map stops at what it maps already and `more` bytes beyond.
std::function<void()> memoryLimit(std::size_t more);

// In the child, each false where the machine does not allow it:
// a mount namespace of its own;
bool ownMountNamespace();
// in it, a tmpfs of `bytes` over `folder`, or `folder` itself made read-only (which refuses root
// too);
bool mountTmpfs(const std::filesystem::path& folder, std::size_t bytes);
bool mountReadOnly(const std::filesystem::path& folder);
// the rights of an ordinary user, for whom permissions count (root ignores them).
bool becomeOrdinaryUser();

#endif  // _WIN32

}  // namespace toa::prueba
