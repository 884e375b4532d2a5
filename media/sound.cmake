# Cue sounds: WAV decoding and output through libpulse (loaded at run time)
# on an audio thread of our own.
add_library(pp_sound STATIC
  ${CMAKE_CURRENT_LIST_DIR}/Sound.cpp ${CMAKE_CURRENT_LIST_DIR}/Sound.h
  ${CMAKE_CURRENT_LIST_DIR}/WavDecoder.cpp ${CMAKE_CURRENT_LIST_DIR}/WavDecoder.h
  ${CMAKE_CURRENT_LIST_DIR}/AudioPlayer.cpp ${CMAKE_CURRENT_LIST_DIR}/AudioPlayer.h
  ${CMAKE_CURRENT_LIST_DIR}/AudioThread.cpp ${CMAKE_CURRENT_LIST_DIR}/AudioThread.h
  ${CMAKE_CURRENT_LIST_DIR}/AudioEngine.cpp ${CMAKE_CURRENT_LIST_DIR}/AudioEngine.h
  ${CMAKE_CURRENT_LIST_DIR}/SoundCache.cpp ${CMAKE_CURRENT_LIST_DIR}/SoundCache.h
  ${CMAKE_CURRENT_LIST_DIR}/SoundServerProbe.cpp ${CMAKE_CURRENT_LIST_DIR}/SoundServerProbe.h
  ${CMAKE_CURRENT_LIST_DIR}/PulseLib.cpp ${CMAKE_CURRENT_LIST_DIR}/PulseLib.h)
target_link_libraries(pp_sound PUBLIC pp_shell_core Qt6::Core PRIVATE pp_media_files ${CMAKE_DL_LIBS})
