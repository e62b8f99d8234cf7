/*
 * Both functions build a Child and wait for it. killAfter first lets the work run for `delay`,
 * kills it with SIGKILL wherever it is, and then reaps it.
 */
#include "tests/support/process.h"

#include <thread>

namespace toa::prueba {

ChildEnd runInChild(const std::function<std::string()>& work, const std::function<void()>& prepare,
                    unsigned seconds) {
    return Child(work, prepare, seconds).wait();
}

ChildEnd killAfter(const std::function<void()>& work, std::chrono::microseconds delay) {
    Child child([&] {
        work();
        return std::string();
    });
    std::this_thread::sleep_for(delay);
    child.kill();
    return child.wait();
}

}  // namespace toa::prueba
