#pragma once
// Worker threads that decode pictures, at most as many at once as the
// machine has cores. One shared pool serves every screen; it stops, and its
// threads are joined, when the process ends (ProcessEnd), the application
// quits or its object is destroyed.
#include "media/Pictures.h"

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

// One decode handed to the pool. Every member is thread-safe.
class DecodeJob {
public:
    DecodeJob(PictureLoader loader, QString path, QSize size);

    const QString& path() const { return path_; }
    QSize size() const { return size_; }

    // Waits until the decode has run and gives its picture (null when the
    // file failed); nullopt when it was cancelled before a worker began it.
    std::optional<QImage> result();
    // Drops the decode if no worker has begun it; returns at once either way.
    void cancel();
    // Waits while a worker is busy with it.
    void waitUntilIdle();
    // True once it has run or was cancelled.
    bool isSettled();

    // The worker's part: runs the decode unless it was cancelled.
    void run();

private:
    enum class State { Queued, Running, Done, Cancelled };

    std::mutex mutex_;
    std::condition_variable settled_;
    State state_ = State::Queued;
    PictureLoader loader_;
    const QString path_;
    const QSize size_;
    QImage picture_;
};

class DecodePool {
public:
    // threads == 0: a pool that decodes nothing ahead (every picture is then
    // read where it is put, on the caller's thread).
    explicit DecodePool(int threads);
    ~DecodePool();
    DecodePool(const DecodePool&) = delete;
    DecodePool& operator=(const DecodePool&) = delete;

    // The pool of the program: one worker per core (QThread::idealThreadCount).
    static DecodePool& shared();
    // Tests: the shared pool gets this many workers from now on; MachineCores
    // goes back to one per core. Waits for the old pool's work to end.
    static constexpr int MachineCores = -1;
    static void setSharedThreads(int threads);

    int threads() const { return threads_; }
    // Queues a decode, first come first served. After stop() (or with no
    // workers) the job comes back cancelled, so the caller reads the file itself.
    std::shared_ptr<DecodeJob> decode(const PictureLoader& loader, const QString& path, QSize size);
    // Cancels what is queued, waits for the decodes under way, joins the
    // workers and takes no more work.
    void stop();

private:
    void work();

    const int threads_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::shared_ptr<DecodeJob>> queue_;
    std::vector<std::thread> workers_;
    bool stopped_ = false;
};
