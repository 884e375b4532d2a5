#pragma once
// Lets a held piece of work go, from another thread, as soon as the test says
// that the call under test has begun: a call that waits for the work returns
// after it, one that does not wait returns while the work still runs.
#include <QSemaphore>

#include <atomic>
#include <thread>

class LetGoOnceBegun {
public:
    // held: the work waits on it; it is released once.
    explicit LetGoOnceBegun(QSemaphore& held)
        : thread_([this, &held] {
              while (!begun_.load())
                  std::this_thread::yield();
              held.release();
          })
    {
    }
    ~LetGoOnceBegun() { join(); }
    LetGoOnceBegun(const LetGoOnceBegun&) = delete;
    LetGoOnceBegun& operator=(const LetGoOnceBegun&) = delete;

    void begin() { begun_ = true; }
    // Waits until the work has been let go (letting it go now if not begun).
    void join()
    {
        begin();
        if (thread_.joinable())
            thread_.join();
    }

private:
    std::atomic<bool> begun_{false};
    std::thread thread_;
};
