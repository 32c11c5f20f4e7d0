# Cross-compiles for 64-bit Windows with Debian's MinGW-w64 (the posix thread model, which
# std::thread and std::jthread need), against the libraries that scripts/windows/toolchain.sh
# built into one prefix. The prefix comes from the cache variable or environment variable
# VELKARO_MINGW_PREFIX; without one, only the MinGW sysroot is searched (as for the libraries
# the toolchain script builds before Qt).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(VELKARO_MINGW_TRIPLET x86_64-w64-mingw32)
set(VELKARO_MINGW_SYSROOT /usr/${VELKARO_MINGW_TRIPLET})

if(NOT VELKARO_MINGW_PREFIX AND DEFINED ENV{VELKARO_MINGW_PREFIX})
    set(VELKARO_MINGW_PREFIX "$ENV{VELKARO_MINGW_PREFIX}")
endif()
set(VELKARO_MINGW_PREFIX "${VELKARO_MINGW_PREFIX}" CACHE PATH
    "The prefix of the Windows libraries built by scripts/windows/toolchain.sh")
# try_compile projects see the toolchain file again and need the prefix as well.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES VELKARO_MINGW_PREFIX)
# Qt's own CMake runs further CMake processes that read this file with only the environment.
if(VELKARO_MINGW_PREFIX)
    set(ENV{VELKARO_MINGW_PREFIX} "${VELKARO_MINGW_PREFIX}")
endif()

set(CMAKE_C_COMPILER ${VELKARO_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${VELKARO_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${VELKARO_MINGW_TRIPLET}-windres)
set(CMAKE_AR ${VELKARO_MINGW_TRIPLET}-gcc-ar-posix CACHE FILEPATH "Archiver")
set(CMAKE_RANLIB ${VELKARO_MINGW_TRIPLET}-gcc-ranlib-posix CACHE FILEPATH "Ranlib")

set(CMAKE_FIND_ROOT_PATH ${VELKARO_MINGW_SYSROOT})
if(VELKARO_MINGW_PREFIX)
    list(PREPEND CMAKE_FIND_ROOT_PATH "${VELKARO_MINGW_PREFIX}")
endif()
# Programs (moc, rcc, pkg-config...) are the build machine's; everything linked is Windows'.
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# A cross-built Qt runs the build machine's moc, rcc and uic: Debian's Qt of the same version.
if(NOT QT_HOST_PATH)
    set(QT_HOST_PATH /usr CACHE PATH "The host Qt")
endif()
if(NOT QT_HOST_PATH_CMAKE_DIR)
    set(QT_HOST_PATH_CMAKE_DIR /usr/lib/x86_64-linux-gnu/cmake CACHE PATH "The host Qt's CMake files")
endif()

# pkg-config reads the prefix's .pc files only, never the build machine's.
if(VELKARO_MINGW_PREFIX)
    set(ENV{PKG_CONFIG_LIBDIR} "${VELKARO_MINGW_PREFIX}/lib/pkgconfig")
else()
    set(ENV{PKG_CONFIG_LIBDIR} "${VELKARO_MINGW_SYSROOT}/lib/pkgconfig")
endif()
set(ENV{PKG_CONFIG_PATH} "")
set(ENV{PKG_CONFIG_SYSROOT_DIR} "")
