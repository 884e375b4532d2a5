#include "media/DecodePool.h"

#include "app/ProcessEnd.h"

#include <QCoreApplication>
#include <QThread>

#include <algorithm>

DecodeJob::DecodeJob(PictureLoader loader, QString path, QSize size)
    : loader_(std::move(loader))
    , path_(std::move(path))
    , size_(size)
{
}

std::optional<QImage> DecodeJob::result()
{
    std::unique_lock lock(mutex_);
    settled_.wait(lock, [this] { return state_ == State::Done || state_ == State::Cancelled; });
    if (state_ == State::Cancelled)
        return std::nullopt;
    return picture_;
}

void DecodeJob::cancel()
{
    std::lock_guard lock(mutex_);
    if (state_ == State::Queued) {
        state_ = State::Cancelled;
        loader_ = nullptr;
        settled_.notify_all();
    }
}

void DecodeJob::waitUntilIdle()
{
    std::unique_lock lock(mutex_);
    settled_.wait(lock, [this] { return state_ != State::Running; });
}

bool DecodeJob::isSettled()
{
    std::lock_guard lock(mutex_);
    return state_ == State::Done || state_ == State::Cancelled;
}

void DecodeJob::run()
{
    PictureLoader loader;
    {
        std::lock_guard lock(mutex_);
        if (state_ != State::Queued)
            return;
        state_ = State::Running;
        loader = std::move(loader_);
        loader_ = nullptr;
    }
    QImage picture;
    try {
        picture = loader(path_, size_);
    } catch (...) {
        picture = QImage(); // out of memory counts as a failed load
    }
    loader = nullptr; // a test's loader and what it holds go before the job settles
    std::lock_guard lock(mutex_);
    picture_ = std::move(picture);
    state_ = State::Done;
    settled_.notify_all();
}

DecodePool::DecodePool(int threads)
    : threads_(std::max(threads, 0))
{
}

DecodePool::~DecodePool()
{
    stop();
}

std::shared_ptr<DecodeJob> DecodePool::decode(const PictureLoader& loader, const QString& path, QSize size)
{
    auto job = std::make_shared<DecodeJob>(loader, path, size);
    std::lock_guard lock(mutex_);
    if (stopped_ || threads_ == 0) {
        job->cancel();
        return job;
    }
    // Workers start with the first decode, so a pool never used costs nothing.
    if (workers_.empty())
        for (int i = 0; i < threads_; ++i)
            workers_.emplace_back([this] { work(); });
    queue_.push_back(job);
    wake_.notify_one();
    return job;
}

void DecodePool::stop()
{
    std::vector<std::thread> joining;
    {
        std::lock_guard lock(mutex_);
        stopped_ = true;
        for (const auto& job : queue_)
            job->cancel();
        queue_.clear();
        joining.swap(workers_);
        wake_.notify_all();
    }
    for (std::thread& worker : joining)
        worker.join();
}

void DecodePool::work()
{
    for (;;) {
        std::shared_ptr<DecodeJob> job;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stopped_ || !queue_.empty(); });
            if (stopped_)
                return;
            job = std::move(queue_.front());
            queue_.pop_front();
        }
        job->run();
    }
}

namespace {

std::unique_ptr<DecodePool>& sharedPool()
{
    static std::unique_ptr<DecodePool> pool;
    return pool;
}

int sharedThreads(int wanted)
{
    return wanted == DecodePool::MachineCores ? std::max(1, QThread::idealThreadCount()) : wanted;
}

int& wantedThreads()
{
    static int threads = DecodePool::MachineCores;
    return threads;
}

// The workers end with the application object, inside main(): when the event
// loop quits no decode starts any more, and the threads are joined before the
// application object is gone.
void endSharedPool()
{
    sharedPool().reset();
}

} // namespace

DecodePool& DecodePool::shared()
{
    std::unique_ptr<DecodePool>& pool = sharedPool();
    if (!pool) {
        pool = std::make_unique<DecodePool>(sharedThreads(wantedThreads()));
        static bool hooked = false;
        if (QCoreApplication* app = QCoreApplication::instance(); app && !hooked) {
            hooked = true;
            QObject::connect(app, &QCoreApplication::aboutToQuit, app, [] {
                if (sharedPool())
                    sharedPool()->stop();
            });
            qAddPostRoutine(endSharedPool);
            // The program itself never returns from main: every way it ends
            // stops the workers first (no decode starts after 終了).
            ProcessEnd::OnEnd([] {
                if (sharedPool())
                    sharedPool()->stop();
            });
        }
    }
    return *pool;
}

void DecodePool::setSharedThreads(int threads)
{
    wantedThreads() = threads;
    sharedPool().reset();
}
