// What the test support needs of the operating system, on POSIX systems.
#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <spawn.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <exception>
#include <fstream>
#include <stdexcept>

#include "platform/error.h"
#include "platform/write_signals.h"
#include "tests/support/archivos.h"
#include "tests/support/environment.h"
#include "tests/support/process.h"
#include "tests/support/scratch.h"

// This process's environment, passed unchanged to posix_spawn, so the spawned program sees
// variables changed through setEnvironmentVariable.
extern char** environ;

namespace toa::prueba {

namespace fs = std::filesystem;

namespace {

// Loops because one write may take fewer bytes than asked. The loop stops at the first write that
// returns zero or fails, and the rest of the text is not written.
void writeAll(int fd, std::string_view text) {
    while (!text.empty()) {
        const ssize_t written = ::write(fd, text.data(), text.size());
        if (written <= 0) return;
        text.remove_prefix(static_cast<std::size_t>(written));
    }
}

// Reads 4096-byte blocks until read returns 0 or fails. On a pipe this blocks until every copy of
// the write end is closed.
std::string readAll(int fd) {
    std::string text;
    char block[4096];
    ssize_t got;
    while ((got = ::read(fd, block, sizeof block)) > 0) {
        text.append(block, static_cast<std::size_t>(got));
    }
    return text;
}

// Waits for `child` and notes in `end` how it ended: the signal that killed it, or its code.
template <class End>
void awaitEnd(pid_t child, End& end) {
    int status = 0;
    ::waitpid(child, &status, 0);
    // Only one of the two applies to a given ending. A death by signal leaves `code` at its
    // default of -1, and a normal exit leaves `signal` at 0.
    if (WIFSIGNALED(status)) end.signal = WTERMSIG(status);
    if (WIFEXITED(status)) end.code = WEXITSTATUS(status);
}

ChildEnd endOf(pid_t child, std::string report) {
    ChildEnd end;
    awaitEnd(child, end);
    end.report = std::move(report);
    return end;
}

}  // namespace

void setEnvironmentVariable(const std::string& name, const std::optional<std::string>& value) {
    // The overwrite flag 1 replaces a value that is already set.
    if (value) {
        ::setenv(name.c_str(), value->c_str(), 1);
    } else {
        ::unsetenv(name.c_str());
    }
}

// Output goes to files in a temporary folder, not pipes, so the parent only waits and then reads.
// The folder is removed when `outputs` goes, after both files have been read.
ProgramOutput runProgram(const fs::path& program, const std::vector<std::string>& arguments) {
    const TemporaryFolder outputs("salida");
    const fs::path out = outputs.path() / "out";
    const fs::path err = outputs.path() / "err";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // These actions run in the child before exec. They make descriptors 1 and 2 the two files,
    // truncated and readable only by their owner.
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    std::vector<std::string> words = {program.string()};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    // argv points into `words`, which must outlive posix_spawn; argv[0] is the program path
    // itself.
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    pid_t child = -1;
    const int failed =
        ::posix_spawn(&child, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawn returns an error number instead of setting errno, so a nonzero result means the
    // child never started.
    if (failed != 0) throw std::runtime_error("no se pudo ejecutar " + program.string());
    ProgramOutput output;
    awaitEnd(child, output);
    output.out = leerArchivo(out);
    output.err = leerArchivo(err);
    return output;
}

// Uses fork instead of posix_spawn so that arbitrary `prepare` code can run in the child between
// fork and exec.
ProgramOutput runPrepared(const fs::path& program, const std::vector<std::string>& arguments,
                          const std::function<void()>& prepare, bool outputClosed) {
    int out[2];
    int err[2];
    if (::pipe(out) != 0) throw std::runtime_error("pipe");
    // If the second pipe fails, the first is closed so no descriptor leaks before throwing.
    if (::pipe(err) != 0) {
        ::close(out[0]);
        ::close(out[1]);
        throw std::runtime_error("pipe");
    }
    const pid_t child = ::fork();
    if (child < 0) throw std::runtime_error("fork");
    if (child == 0) {
        ::dup2(out[1], 1);
        ::dup2(err[1], 2);
        // After dup2 only descriptors 1 and 2 should stay open in the child. A stray write end
        // would keep the parent's reads from ever seeing end of file.
        for (const int fd : {out[0], out[1], err[0], err[1]}) ::close(fd);
        // Restores default actions for the write signals, so limits and closed pipes act on the
        // program as under a shell even when this test process ignores them.
        defaultWriteSignals();
        if (prepare) prepare();
        std::vector<std::string> words = {program.string()};
        words.insert(words.end(), arguments.begin(), arguments.end());
        std::vector<char*> argv;
        for (std::string& word : words) argv.push_back(word.data());
        argv.push_back(nullptr);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(out[1]);
    ::close(err[1]);
    ProgramOutput output;
    // With `outputClosed` the read end is closed unread, so every write the program makes to
    // standard output meets a pipe with no reader.
    if (!outputClosed) output.out = readAll(out[0]);
    ::close(out[0]);
    // Standard output is drained completely before standard error is read.
    output.err = readAll(err[0]);
    ::close(err[0]);
    // The child is reaped only after both pipes have reached end of file.
    awaitEnd(child, output);
    return output;
}

bool noChildLeft() {
    // waitpid with WNOHANG returns 0 for a running child and reaps a finished one, returning its
    // pid. Only -1 with ECHILD means there are none at all.
    return ::waitpid(-1, nullptr, WNOHANG) == -1 && errno == ECHILD;
}

std::size_t peakMemoryMegabytes() {
    rusage use{};
    ::getrusage(RUSAGE_SELF, &use);
    // Linux reports ru_maxrss in kilobytes, so 204800 gives 200.
    return static_cast<std::size_t>(use.ru_maxrss) / 1024;
}

Child::Child(const std::function<std::string()>& work, const std::function<void()>& prepare,
             unsigned seconds) {
    int channel[2];
    if (::pipe(channel) != 0) throw std::runtime_error("pipe");
    const pid_t child = ::fork();
    if (child < 0) throw std::runtime_error("fork");
    // In the child, the report travels through the pipe and the outcome through the exit code: 0
    // on success, 3 for Error, 4 for other exceptions.
    if (child == 0) {
        ::close(channel[0]);
        ::alarm(seconds);
        int code = 0;
        std::string report;
        try {
            if (prepare) prepare();
            report = work();
        } catch (const Error& error) {
            report = error.what();
            code = 3;
        } catch (const std::exception& error) {
            report = std::string("excepción ajena: ") + error.what();
            code = 4;
        }
        // The report is written and the child leaves by _exit, which skips the exit handlers and
        // destructors copied from the test process by fork.
        writeAll(channel[1], report);
        ::_exit(code);
    }
    ::close(channel[1]);
    child_ = child;
    report_ = channel[0];
}

Child::~Child() {
    // Reaps a child that wait() has not already collected; wait() sets `child_` to -1 so this
    // happens at most once.
    if (child_ >= 0) wait();
}

// Only sends the signal; the child still has to be reaped through wait() or the destructor.
void Child::kill() {
    ::kill(static_cast<pid_t>(child_), SIGKILL);
}

ChildEnd Child::wait() {
    // The report is read to end of file before waitpid. Otherwise a child writing a report larger
    // than the pipe's buffer would block forever.
    std::string report = readAll(static_cast<int>(report_));
    ::close(static_cast<int>(report_));
    const ChildEnd end = endOf(static_cast<pid_t>(child_), std::move(report));
    child_ = -1;
    return end;
}

struct HeldChild::Held {
    pid_t child;
    int release;  // the end of the pipe whose closing releases the child
};

// Uses two pipes. `ready` carries one byte once the child holds what it must, and closing the
// parent's end of `release` lets the child go.
HeldChild::HeldChild(const std::function<void(const std::function<void()>& hold)>& take) {
    int ready[2];
    int release[2];
    if (::pipe(ready) != 0) throw std::runtime_error("pipe");
    if (::pipe(release) != 0) {
        ::close(ready[0]);
        ::close(ready[1]);
        throw std::runtime_error("pipe");
    }
    const pid_t child = ::fork();
    if (child < 0) throw std::runtime_error("fork");
    if (child == 0) {
        ::close(ready[0]);
        ::close(release[1]);
        try {
            take([&] {
                writeAll(ready[1], "1");
                char nothing;
                // The read returns 0 only when every write end of `release` is closed. The child
                // closed its own copy, so only the parent's close, in the destructor, ends this
                // loop.
                while (::read(release[0], &nothing, 1) > 0) {
                }
            });
        } catch (...) {
            ::_exit(1);
        }
        ::_exit(0);
    }
    ::close(ready[1]);
    ::close(release[0]);
    char mark = 0;
    // A child that returns, throws or dies without calling hold closes `ready` unwritten, so this
    // read returns 0 instead of 1.
    const bool held = ::read(ready[0], &mark, 1) == 1;
    ::close(ready[0]);
    // The child is reaped before throwing, so a failed construction leaves no child behind.
    if (!held) {
        ::close(release[1]);
        ::waitpid(child, nullptr, 0);
        throw std::runtime_error("el proceso hijo terminó antes de tener lo que debía");
    }
    held_ = std::make_unique<Held>(Held{child, release[1]});
}

// Closing `release` must come first: waitpid before it would wait forever on a child still blocked
// in hold.
HeldChild::~HeldChild() {
    ::close(held_->release);
    ::waitpid(held_->child, nullptr, 0);
}

std::function<void()> fileSizeLimit(std::size_t bytes, bool killAtLimit) {
    return [bytes, killAtLimit] {
        // Soft and hard limits are both `bytes`, so the child, once limited, cannot raise the
        // limit again.
        const rlimit limit{bytes, bytes};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        // Both programs ignore SIGXFSZ from their start, so that a write past the limit fails
        // like a full disk (EFBIG): the refusing child does the same. The killed one gives the
        // signal back its default action on purpose, in this child only: it dies at the very
        // byte of the limit, the way a power cut or a kill would stop a run there.
        if (killAtLimit)
            ::signal(SIGXFSZ, SIG_DFL);
        else
            ignoreWriteSignals();
    };
}

std::function<void()> standardErrorTo(const fs::path& file) {
    return [file] {
        const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ::dup2(fd, 2);
        ::close(fd);
    };
}

std::function<void()> memoryLimit(std::size_t more) {
    return [more] {
        // Runs in the child, so it measures that child at this moment. The first field of statm is
        // its total size in pages; for example, 50000 pages of 4096 bytes plus `more` gives the
        // address-space cap.
        std::ifstream statm("/proc/self/statm");
        std::size_t pages = 0;
        statm >> pages;
        const rlim_t bytes = pages * static_cast<rlim_t>(::sysconf(_SC_PAGESIZE)) + more;
        const rlimit limit{bytes, bytes};
        ::setrlimit(RLIMIT_AS, &limit);
    };
}

bool ownMountNamespace() {
    // After the unshare, the whole tree is remounted recursively private, so later mounts stay in
    // this namespace and do not reach the parent's. Without the privilege either call fails and
    // the result is false.
    return ::unshare(CLONE_NEWNS) == 0 &&
           ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
}

bool mountTmpfs(const fs::path& folder, std::size_t bytes) {
    const std::string options = "size=" + std::to_string(bytes);
    return ::mount("tmpfs", folder.c_str(), "tmpfs", 0, options.c_str()) == 0;
}

bool mountReadOnly(const fs::path& folder) {
    // A bind mount of the folder onto itself, then a remount of that bind as read-only; the first
    // mount alone cannot carry the read-only flag.
    return ::mount(folder.c_str(), folder.c_str(), nullptr, MS_BIND, nullptr) == 0 &&
           ::mount(nullptr, folder.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) ==
               0;
}

// A process not running as root is already ordinary. For root the group is dropped before the
// user, because after setuid to 65534 a setgid would be refused.
bool becomeOrdinaryUser() {
    // 65534 is "nobody".
    return ::geteuid() != 0 || (::setgid(65534) == 0 && ::setuid(65534) == 0);
}

}  // namespace toa::prueba
