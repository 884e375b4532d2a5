# Cue sounds: WAV decoding and Qt Multimedia output on an audio thread.
add_library(pp_sound STATIC
  ${CMAKE_CURRENT_LIST_DIR}/Sound.cpp ${CMAKE_CURRENT_LIST_DIR}/Sound.h
  ${CMAKE_CURRENT_LIST_DIR}/WavDecoder.cpp ${CMAKE_CURRENT_LIST_DIR}/WavDecoder.h
  ${CMAKE_CURRENT_LIST_DIR}/AudioPlayer.cpp ${CMAKE_CURRENT_LIST_DIR}/AudioPlayer.h)
target_link_libraries(pp_sound PUBLIC pp_shell_core Qt6::Core Qt6::Multimedia PRIVATE pp_media_files ${CMAKE_DL_LIBS})
