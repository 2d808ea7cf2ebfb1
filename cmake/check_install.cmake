# The test install_portable_folder: installs the build into a fresh folder whose name holds a
# space, then checks the portable layout: the programs, the guide, the launcher and its icon
# side by side, the launcher pointing at that folder, and LAVORO created beside tobrel-cli.
#   cmake -DBUILD_DIR=... -DPREFIX=... -DCHMLS=... [-DEXE_SUFFIX=.exe] [-DEMULATOR=wine]
#         -P check_install.cmake

cmake_minimum_required(VERSION 3.25)

function(fail)
  message(FATAL_ERROR "${ARGV}")
endfunction()

file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${PREFIX}"
                RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT status EQUAL 0)
  fail("cmake --install failed:\n${out}${err}")
endif()

set(expected "tobrel-cli${EXE_SUFFIX}" "Guida TOBREL.chm")
if(EXISTS "${BUILD_DIR}/bin/tobrel${EXE_SUFFIX}")
  list(APPEND expected "tobrel${EXE_SUFFIX}")
  if(EXISTS "${BUILD_DIR}/bin/qtbase_it.qm")
    list(APPEND expected qtbase_it.qm)  # the window's buttons and dialogs in Italian
  endif()
endif()
if(CMAKE_HOST_UNIX AND NOT CMAKE_HOST_APPLE AND NOT EXE_SUFFIX)  # a Linux build
  list(APPEND expected tobrel.desktop tobrel.png)
endif()
foreach(name IN LISTS expected)
  if(NOT EXISTS "${PREFIX}/${name}")
    fail("${name} is not in the installed folder ${PREFIX}:\n${out}")
  endif()
endforeach()
if(EXISTS "${PREFIX}/bin" OR EXISTS "${PREFIX}/share")
  fail("the installed folder must hold everything directly, without bin/ or share/")
endif()

if("tobrel.desktop" IN_LIST expected)
  file(STRINGS "${PREFIX}/tobrel.desktop" exec REGEX "^Exec=")
  if(NOT exec STREQUAL "Exec=\"${PREFIX}/tobrel\"")
    fail("tobrel.desktop does not start the installed window: ${exec}")
  endif()
  file(STRINGS "${PREFIX}/tobrel.desktop" icon REGEX "^Icon=")
  if(NOT icon STREQUAL "Icon=${PREFIX}/tobrel.png")
    fail("tobrel.desktop does not show the installed icon: ${icon}")
  endif()
endif()

# The installed guide is a help file that holds its first page.
execute_process(COMMAND "${CHMLS}" --name-only list "${PREFIX}/Guida TOBREL.chm"
                RESULT_VARIABLE status OUTPUT_VARIABLE listing ERROR_VARIABLE err)
string(FIND "${listing}" "/index.html\n" found)
if(NOT status EQUAL 0 OR found EQUAL -1)
  fail("the installed Guida TOBREL.chm cannot be read as a help file:\n${listing}${err}")
endif()

# The installed tobrel-cli keeps its working folder beside itself.
set(installed_cli ${EMULATOR} "${PREFIX}/tobrel-cli${EXE_SUFFIX}")
execute_process(COMMAND ${installed_cli} --no verifica
                RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT EXISTS "${PREFIX}/LAVORO/INFO.txt" OR NOT out MATCHES "Codice mancante!")
  fail("the installed tobrel-cli did not set up ${PREFIX}/LAVORO (status ${status}):\n${out}${err}")
endif()
file(REMOVE_RECURSE "${PREFIX}")
