/*
 * Builds picture paths and fills, copies or empties picture boxes, decoding files through one
 * replaceable loader held in a function-local static. PutPicture first asks PicturesAhead for a
 * decode made ahead for this box, path and size, and calls the loader only when there is none.
 * LoadPicture always calls the loader. Each filling function also sets the box's source, which
 * stays empty when no file backs the picture.
 */
#include "media/Pictures.h"

#include "app/Module1.h"
#include "media/PicturesAhead.h"

namespace {

PictureLoader& currentLoader()
{
    // Set to LoadPictureFile on the first call; SetPictureLoader and CurrentPictureLoader work on
    // this same object.
    static PictureLoader loader = LoadPictureFile;
    return loader;
}

} // namespace

QString PicturePath(const QString& folder, qint16 index)
{
    return folder + QLatin1Char('n') + Module1::IndexText(index) + QStringLiteral(".jpg");
}

QString FallbackPicture()
{
    return Module1::AppDir + Module1::NativePath(QStringLiteral("img\\n.jpg"));
}

void SetPictureLoader(PictureLoader loader)
{
    currentLoader() = loader ? std::move(loader) : PictureLoader(LoadPictureFile);
}

PictureLoader CurrentPictureLoader()
{
    return currentLoader();
}

bool PutPicture(PictureHolder& box, const QString& path)
{
    const QSize size = box.decodeSize();
    QString source = path;
    std::optional<QImage> ahead = PicturesAhead::take(box, path, size);
    QImage picture = ahead ? std::move(*ahead) : currentLoader()(path, size);
    const bool loaded = !picture.isNull();
    // The stand-by picture is decoded at the same size, but `loaded` keeps reporting the requested
    // file's failure.
    if (!loaded) {
        source = FallbackPicture();
        picture = currentLoader()(source, size);
    }
    // When the stand-by picture fails too, the box is emptied and its source cleared rather than
    // set to the stand-by path.
    if (picture.isNull()) {
        box.clearPicture();
        source.clear();
    } else {
        box.setPicture(picture);
    }
    box.setSource(source);
    return loaded;
}

bool LoadPicture(PictureHolder& box, const QString& path)
{
    const QImage picture = currentLoader()(path, box.decodeSize());
    if (picture.isNull())
        return false;
    box.setPicture(picture);
    box.setSource(path);
    return true;
}

void ClearPicture(PictureHolder& box)
{
    box.clearPicture();
    box.setSource({});
}

void CopyPicture(PictureHolder& to, const PictureHolder& from)
{
    const QImage picture = from.picture();
    if (picture.isNull())
        to.clearPicture();
    else
        to.setPicture(picture);
    to.setSource(from.source());
}

void PutBuiltInPicture(PictureHolder& box, const QString& resource)
{
    box.setPicture(QImage(resource));
    box.setSource({});
}
