#pragma once
// Picture paths and the only ways the program fills or empties a picture box.
// (A zoomed screen decodes the picture a box shows again at its new size, in
// forms::Form; that changes the size, never the picture.)
#include "forms/PictureHolder.h"
#include "media/PictureLoader.h"

#include <QString>

// folder + "n" + index + ".jpg"; folder ends in a separator.
QString PicturePath(const QString& folder, qint16 index);
// The stand-by picture: AppDir + "img\n.jpg".
QString FallbackPicture();

// Replaces the loader used by PutPicture and LoadPicture (tests); an empty
// function restores LoadPictureFile.
void SetPictureLoader(PictureLoader loader);
// The loader PutPicture uses now; decodes made ahead take a copy of it.
PictureLoader CurrentPictureLoader();

// Shows the file in the box, or the stand-by picture when the file cannot be
// loaded, or nothing when neither can. Returns true when the file itself loaded.
// The file is read now, or was read for this very display by a PicturesAhead.
bool PutPicture(PictureHolder& box, const QString& path);
// Plain load: on failure the box keeps what it showed and false is returned.
bool LoadPicture(PictureHolder& box, const QString& path);
void ClearPicture(PictureHolder& box);
// Gives `to` the picture `from` holds, without reading any file.
void CopyPicture(PictureHolder& to, const PictureHolder& from);
// Shows a picture compiled into the program (a resource path ":/..."). It
// has no file to decode again, so a zoomed screen scales it instead.
void PutBuiltInPicture(PictureHolder& box, const QString& resource);
