#pragma once
// How many picture folders lie beside the program and how many pictures each
// holds. Plain C++ on purpose: the asset generator includes this file too, and
// assets/CMakeLists.txt reads the two numbers from it with a regular expression
// (keep each one a single "inline constexpr int Name = number;" line).

namespace Module1 {

// The folders img1 .. img<PictureFolders>, one folder button each on the
// settings screen.
inline constexpr int PictureFolders = 3;

// The pictures n0.jpg .. n<PicturesPerFolder - 1>.jpg of a folder. The
// settings previews, the slot screen's thumbnails and its top row hold one
// box per picture.
inline constexpr int PicturesPerFolder = 10;

} // namespace Module1
