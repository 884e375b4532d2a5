/*
 * Keeps decodes on the shared pool for pictures that boxes are about to show, so PutPicture can
 * use a running or finished decode instead of reading the file then. A registry lists every living
 * PicturesAhead. Each one holds its pending decodes in expect order, and entries with no box can
 * be taken over by a later expect of the same file and size. Cancelled jobs that may still be
 * running wait in dropped_ until drop waits for them.
 */
#include "media/PicturesAhead.h"

#include <algorithm>

namespace {

// Every PicturesAhead alive, the newest last; PutPicture asks them.
std::vector<PicturesAhead*>& living()
{
    static std::vector<PicturesAhead*> all;
    return all;
}

} // namespace

PicturesAhead::PicturesAhead()
{
    living().push_back(this);
}

PicturesAhead::~PicturesAhead()
{
    drop();
    // Leaving the registry after drop means take and takeOver never reach an object being
    // destroyed.
    std::erase(living(), this);
}

void PicturesAhead::expect(PictureHolder& box, const QString& path)
{
    DecodePool& pool = DecodePool::shared();
    // With no workers nothing is queued, and PutPicture reads the file itself.
    if (pool.threads() == 0)
        return;
    const QSize size = box.decodeSize();
    std::shared_ptr<DecodeJob> job = takeOver(path, size);
    coming_.push_back({&box, job ? std::move(job) : pool.decode(CurrentPictureLoader(), path, size)});
}

void PicturesAhead::expect(const QString& path, QSize size)
{
    DecodePool& pool = DecodePool::shared();
    if (pool.threads() > 0)
        coming_.push_back({nullptr, pool.decode(CurrentPictureLoader(), path, size)});
}

std::shared_ptr<DecodeJob> PicturesAhead::takeOver(const QString& path, QSize size)
{
    // The first matching boxless entry is moved out of its owner, so one decode never serves two
    // boxes.
    for (PicturesAhead* owner : living()) {
        std::vector<Coming>& coming = owner->coming_;
        const auto free = std::find_if(coming.begin(), coming.end(), [&](const Coming& c) {
            return !c.box && c.job->path() == path && c.job->size() == size;
        });
        if (free != coming.end()) {
            std::shared_ptr<DecodeJob> job = std::move(free->job);
            coming.erase(free);
            return job;
        }
    }
    return nullptr;
}

void PicturesAhead::plan(PictureHolder& box, const QStringList& paths)
{
    const QSize size = box.decodeSize();
    qsizetype matched = 0;
    bool keeping = true;
    for (auto it = coming_.begin(); it != coming_.end();) {
        if (it->box != &box) {
            ++it;
            continue;
        }
        // After the first mismatch, keeping stays false and every later entry of this box is
        // dropped. Example: queued a, b, c with paths a, x keeps a, drops b and c, then queues x.
        keeping = keeping && matched < paths.size() && it->job->path() == paths[matched] && it->job->size() == size;
        if (keeping) {
            ++matched;
            ++it;
        } else {
            forget(std::move(it->job));
            it = coming_.erase(it);
        }
    }
    for (qsizetype i = matched; i < paths.size(); ++i)
        expect(box, paths[i]);
}

void PicturesAhead::drop()
{
    for (Coming& c : coming_)
        forget(std::move(c.job));
    coming_.clear();
    for (const auto& job : dropped_)
        job->waitUntilIdle();
    dropped_.clear();
}

void PicturesAhead::dropFor(PictureHolder& box)
{
    plan(box, {});
}

void PicturesAhead::forget(std::shared_ptr<DecodeJob> job)
{
    job->cancel();
    // A decode under way cannot be cut short; it is waited for by drop().
    std::erase_if(dropped_, [](const auto& j) { return j->isSettled(); });
    if (!job->isSettled())
        dropped_.push_back(std::move(job));
}

std::optional<QImage> PicturesAhead::take(PictureHolder& box, const QString& path, QSize size)
{
    // The newest owner is asked first, and only the box's first entry counts, because it is the
    // next display expected.
    for (auto owner = living().rbegin(); owner != living().rend(); ++owner) {
        std::vector<Coming>& coming = (*owner)->coming_;
        const auto first = std::find_if(coming.begin(), coming.end(), [&box](const Coming& c) { return c.box == &box; });
        if (first == coming.end())
            continue;
        // Later entries for the box are dropped as well, because they no longer follow the
        // displays they were planned for.
        if (first->job->path() != path || first->job->size() != size) {
            // Not the display it was decoded for: nothing of it may be shown.
            (*owner)->dropFor(box);
            return std::nullopt;
        }
        const std::shared_ptr<DecodeJob> job = std::move(first->job);
        coming.erase(first);
        return job->result();
    }
    return std::nullopt;
}
