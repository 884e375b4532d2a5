/*
 * Caches recently decoded sounds in a mutex-guarded list shared by all threads, newest first.
 * Entries are matched by path, size, modification time and metadata-change time, so an unchanged
 * file is decoded only once.
 */
#include "media/SoundCache.h"

#include <QDateTime>
#include <QFileInfo>
#include <QMutex>
#include <deque>

namespace {

struct CacheEntry {
    QString path;
    qint64 size = 0;
    QDateTime modified;
    QDateTime changed;
    std::shared_ptr<const DecodedSound> sound;
};

constexpr int CacheEntries = 8;
constexpr qint64 CacheBytes = 96LL * 1024 * 1024;
QMutex cacheMutex;
std::deque<CacheEntry> cache;

} // namespace

namespace Audio {

std::shared_ptr<const DecodedSound> LoadSound(const QString& path)
{
    const QFileInfo info(path);
    if (!info.isFile())
        return nullptr;
    const qint64 size = info.size();
    const QDateTime modified = info.lastModified();
    const QDateTime changed = info.metadataChangeTime();
    {
        QMutexLocker lock(&cacheMutex);
        for (auto it = cache.begin(); it != cache.end(); ++it) {
            // A hit moves to the front, marking it most recently used.
            if (it->path == path && it->size == size && it->modified == modified && it->changed == changed) {
                CacheEntry hit = *it;
                cache.erase(it);
                cache.push_front(hit);
                return hit.sound;
            }
        }
    }
    // Decoding runs outside the lock, so other threads can look up sounds meanwhile.
    auto sound = std::make_shared<DecodedSound>();
    if (!Wav::DecodeFile(path, *sound))
        return nullptr;
    QMutexLocker lock(&cacheMutex);
    // An older entry for the same path, now out of date, is replaced.
    std::erase_if(cache, [&](const CacheEntry& e) { return e.path == path; });
    cache.push_front({path, size, modified, changed, sound});
    qint64 total = 0;
    for (auto it = cache.begin(); it != cache.end(); ++it) {
        total += it->sound->samples.size();
        // Cuts off from the ninth entry, or from the first entry after the front whose running
        // total of sample sizes exceeds CacheBytes. The newest entry always stays, even when it
        // alone exceeds the cap.
        if (it - cache.begin() >= CacheEntries || (total > CacheBytes && it != cache.begin())) {
            cache.erase(it, cache.end());
            break;
        }
    }
    return sound;
}

} // namespace Audio
