# Cross-compiling for 64-bit Windows with Debian's MinGW-w64 (the -posix thread model, which
# std::thread and std::mutex need). The C and C++ runtimes are linked statically, so that
# tobrel-cli.exe runs alone, with no DLL beside it.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(TOBREL_MINGW x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${TOBREL_MINGW}-gcc-posix)
set(CMAKE_CXX_COMPILER ${TOBREL_MINGW}-g++-posix)
set(CMAKE_RC_COMPILER ${TOBREL_MINGW}-windres)

# The cross-built libraries (libsodium, GoogleTest) and CLI11's headers, prepared by
# scripts/setup-windows.sh; TOBREL_WINDOWS_DEPS names their folder.
if(NOT TOBREL_WINDOWS_DEPS AND DEFINED ENV{TOBREL_WINDOWS_DEPS})
  set(TOBREL_WINDOWS_DEPS $ENV{TOBREL_WINDOWS_DEPS})
endif()
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES TOBREL_WINDOWS_DEPS)
set(CMAKE_FIND_ROOT_PATH /usr/${TOBREL_MINGW} ${TOBREL_WINDOWS_DEPS})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(ENV{PKG_CONFIG_LIBDIR} "${TOBREL_WINDOWS_DEPS}/lib/pkgconfig")
set(ENV{PKG_CONFIG_SYSROOT_DIR} "")

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

# Test programs run under Wine.
set(CMAKE_CROSSCOMPILING_EMULATOR wine)
