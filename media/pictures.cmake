# Picture paths, loading and the box helpers: QtGui only, no widgets.
add_library(pp_pictures STATIC
  ${CMAKE_CURRENT_LIST_DIR}/Pictures.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Pictures.h
  ${CMAKE_CURRENT_LIST_DIR}/DecodePool.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DecodePool.h
  ${CMAKE_CURRENT_LIST_DIR}/PicturesAhead.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PicturesAhead.h
  ${CMAKE_CURRENT_LIST_DIR}/PictureLoader.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PictureFile.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PictureFile.h
  ${CMAKE_CURRENT_LIST_DIR}/JpegScan.cpp
  ${CMAKE_CURRENT_LIST_DIR}/JpegScan.h)
find_package(Threads REQUIRED)
target_link_libraries(pp_pictures PUBLIC pp_shell_core pp_ports Qt6::Gui Threads::Threads PRIVATE pp_media_files)
