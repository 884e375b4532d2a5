#include "app/ProcessEnd.h"

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <pthread.h>
#include <thread>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#define POKO_LEAK_CHECK() __lsan_do_leak_check()
#else
#define POKO_LEAK_CHECK() ((void)0)
#endif

namespace ProcessEnd {

namespace {

// Never destroyed: an exit handler may run after static destructors began.
std::mutex& hookMutex()
{
    static auto* m = new std::mutex;
    return *m;
}

std::vector<std::function<void()>>& hooks()
{
    static auto* v = new std::vector<std::function<void()>>;
    return *v;
}

std::mutex& runMutex()
{
    static auto* m = new std::mutex;
    return *m;
}

void onExit(int status, void*)
{
    Now(status);
}

sigset_t endSignals()
{
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGHUP);
    return set;
}

} // namespace

void OnEnd(std::function<void()> hook)
{
    std::lock_guard lock(hookMutex());
    hooks().push_back(std::move(hook));
}

void RunHooks()
{
    // One runner at a time; a second caller waits until the first is done,
    // so that it never ends the process under a hook still running.
    std::lock_guard running(runMutex());
    for (;;) {
        std::function<void()> hook;
        {
            std::lock_guard lock(hookMutex());
            if (hooks().empty())
                return;
            hook = std::move(hooks().back());
            hooks().pop_back();
        }
        hook();
    }
}

void Now(int status)
{
    RunHooks();
    std::fflush(nullptr);
    POKO_LEAK_CHECK();
    std::_Exit(status);
}

void CatchExit()
{
    on_exit(onExit, nullptr);
}

void CatchSignals()
{
    const sigset_t set = endSignals();
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
    std::thread([set] {
        int sig = 0;
        if (sigwait(&set, &sig) != 0)
            return;
        // A second signal now ends the process at once, by its default action.
        std::signal(SIGTERM, SIG_DFL);
        std::signal(SIGINT, SIG_DFL);
        std::signal(SIGHUP, SIG_DFL);
        pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
        RunHooks();
        std::fflush(nullptr);
        std::signal(sig, SIG_DFL);
        raise(sig);
        std::_Exit(128 + sig);
    }).detach();
}

} // namespace ProcessEnd
