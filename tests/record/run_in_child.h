#pragma once

#include <grp.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <thread>

namespace lyr::test {

// The uid and gid an unprivileged child runs as when the test runs as root.
inline constexpr uid_t kNobody = 65534;

// Runs `body` in a forked child and answers its exit status: body's result (true = 0), or -1
// when the child did not end within `limit` (it is killed then): a call that blocks for ever
// fails the test instead of hanging it. With `unprivileged`, a child of root drops to
// kNobody first, for whom permissions hold as for any user.
inline int RunInChild(const std::function<bool()>& body, bool unprivileged = false,
                      std::chrono::milliseconds limit = std::chrono::seconds(10)) {
    const pid_t child = ::fork();
    if (child < 0) return -2;
    if (child == 0) {
        if (unprivileged && ::geteuid() == 0) {
            if (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) {
                ::_exit(3);
            }
        }
        ::_exit(body() ? 0 : 1);
    }
    const auto deadline = std::chrono::steady_clock::now() + limit;
    int status = 0;
    for (;;) {
        const pid_t done = ::waitpid(child, &status, WNOHANG);
        if (done == child) return WIFEXITED(status) ? WEXITSTATUS(status) : -3;
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(child, SIGKILL);
            ::waitpid(child, &status, 0);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

}  // namespace lyr::test
