#include "media/Pictures.h"

#include "app/Module1.h"
#include "media/PicturesAhead.h"

namespace {

PictureLoader& currentLoader()
{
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
    std::optional<QImage> ahead = PicturesAhead::take(box, path, size);
    QImage picture = ahead ? std::move(*ahead) : currentLoader()(path, size);
    const bool loaded = !picture.isNull();
    if (!loaded)
        picture = currentLoader()(FallbackPicture(), size);
    if (picture.isNull())
        box.clearPicture();
    else
        box.setPicture(picture);
    return loaded;
}

bool LoadPicture(PictureHolder& box, const QString& path)
{
    const QImage picture = currentLoader()(path, box.decodeSize());
    if (picture.isNull())
        return false;
    box.setPicture(picture);
    return true;
}

void ClearPicture(PictureHolder& box)
{
    box.clearPicture();
}

void CopyPicture(PictureHolder& to, const PictureHolder& from)
{
    const QImage picture = from.picture();
    if (picture.isNull())
        to.clearPicture();
    else
        to.setPicture(picture);
}
