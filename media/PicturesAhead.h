#pragma once
// Pictures that boxes are about to show, decoded ahead on the decoder pool.
//
// While a PicturesAhead lives, PutPicture into a box it holds decodes for
// takes the first of them instead of reading the file then, waiting for it
// when it is not finished. A decode serves exactly one PutPicture of the same
// box, file and size and is never kept for another; a PutPicture that asks
// for anything else drops what was decoded ahead for that box and reads its
// file as usual. So every display still reads its file, only a little before.
// Decodes go to DecodePool::shared(). Used on the screens' thread only.
#include "media/DecodePool.h"

#include <QStringList>

class PicturesAhead {
public:
    PicturesAhead();
    ~PicturesAhead();
    PicturesAhead(const PicturesAhead&) = delete;
    PicturesAhead& operator=(const PicturesAhead&) = delete;

    // Decodes `path` for the next PutPicture into `box` that is not already
    // served by an earlier expect(). Nothing happens when the pool has no
    // workers. A decode of the same file and size that a living PicturesAhead
    // began for no box yet is taken over instead of starting another.
    void expect(PictureHolder& box, const QString& path);
    // Decodes `path` at `size` for a box that does not exist yet: the first
    // expect() of a box for that file at that size takes it over. What no
    // box has taken when this object goes is dropped.
    void expect(const QString& path, QSize size);
    // The files `box` shows next, nearest first: decodes under way for the
    // leading ones are kept, the rest dropped, the missing ones queued.
    void plan(PictureHolder& box, const QStringList& paths);
    // Drops every decode ahead and waits for those a worker is busy with:
    // afterwards no decode of this object is running.
    void drop();

    // PutPicture's question: the picture decoded ahead for this display of
    // `path` in `box`, or nullopt when it must read the file itself.
    static std::optional<QImage> take(PictureHolder& box, const QString& path, QSize size);

private:
    struct Coming {
        PictureHolder* box;   // null until a box takes it over
        std::shared_ptr<DecodeJob> job;
    };
    void dropFor(PictureHolder& box);
    // A decode for no box yet of that file at that size, removed from its owner.
    static std::shared_ptr<DecodeJob> takeOver(const QString& path, QSize size);
    void forget(std::shared_ptr<DecodeJob> job);

    std::vector<Coming> coming_;                      // in the order expected
    std::vector<std::shared_ptr<DecodeJob>> dropped_; // cancelled, maybe still running
};
