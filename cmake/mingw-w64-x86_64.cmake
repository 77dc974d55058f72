# Cross-compiling for 64-bit Windows with Debian's MinGW-w64 (posix threads).
# The libraries and Qt for Windows live in one prefix, given by the environment
# variable PLUVIX_WINDOWS_PREFIX (default ~/.cache/pluvix-windows).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(PLUVIX_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${PLUVIX_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${PLUVIX_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${PLUVIX_MINGW_TRIPLE}-windres)

if(DEFINED ENV{PLUVIX_WINDOWS_PREFIX})
  set(PLUVIX_WINDOWS_PREFIX $ENV{PLUVIX_WINDOWS_PREFIX})
else()
  set(PLUVIX_WINDOWS_PREFIX $ENV{HOME}/.cache/pluvix-windows)
endif()

set(CMAKE_FIND_ROOT_PATH /usr/${PLUVIX_MINGW_TRIPLE} ${PLUVIX_WINDOWS_PREFIX})
# Programs (moc, python, the sqlcipher shell) are the build host's.
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE BOTH)
