# Picture paths, loading and the box helpers: QtGui only, no widgets. Each
# file format has its own decoder; libjpeg, libwebp, libheif and libtiff are
# driven directly so that we choose the scale and bound the work.
find_package(JPEG REQUIRED)
find_package(PkgConfig REQUIRED)
pkg_check_modules(POKO_PICTURE_LIBS REQUIRED IMPORTED_TARGET libwebp libwebpdemux libheif libtiff-4 libpng)
add_library(pp_pictures STATIC
  ${CMAKE_CURRENT_LIST_DIR}/Pictures.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Pictures.h
  ${CMAKE_CURRENT_LIST_DIR}/DecodePool.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DecodePool.h
  ${CMAKE_CURRENT_LIST_DIR}/PicturesAhead.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PicturesAhead.h
  ${CMAKE_CURRENT_LIST_DIR}/PictureLoader.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PictureLimits.h
  ${CMAKE_CURRENT_LIST_DIR}/PictureDecoders.h
  ${CMAKE_CURRENT_LIST_DIR}/JpegDecoder.cpp
  ${CMAKE_CURRENT_LIST_DIR}/WebpDecoder.cpp
  ${CMAKE_CURRENT_LIST_DIR}/HeifDecoder.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TiffDecoder.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PngDecoder.cpp
  ${CMAKE_CURRENT_LIST_DIR}/QtDecoder.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Orientation.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Orientation.h
  ${CMAKE_CURRENT_LIST_DIR}/PictureFile.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PictureFile.h
  ${CMAKE_CURRENT_LIST_DIR}/JpegScan.cpp
  ${CMAKE_CURRENT_LIST_DIR}/JpegCoefficients.cpp
  ${CMAKE_CURRENT_LIST_DIR}/JpegCoefficients.h
  ${CMAKE_CURRENT_LIST_DIR}/JpegScan.h)
find_package(Threads REQUIRED)
target_link_libraries(pp_pictures PUBLIC pp_shell_core pp_ports Qt6::Gui Threads::Threads
  PRIVATE pp_media_files JPEG::JPEG PkgConfig::POKO_PICTURE_LIBS)
