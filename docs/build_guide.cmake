# Compiles the user guide and checks the result; run by the build as
#   cmake -DCHMCMD=... -DCHMLS=... -DSOURCES=dir -DSCREENSHOT=png-or-empty -DSTAGE=dir
#         -DOUTPUT=file -P build_guide.cmake
# 1. copies the sources (and the picture of the window, when there is one) into STAGE;
# 2. refuses a page saved as UTF-8: the guide is Windows-1252 text;
# 3. runs chmcmd, which also reports links to files that do not exist;
# 4. checks that the result is a CHM file that holds every page, picture and style sheet;
# 5. only then puts it in place as OUTPUT.

cmake_minimum_required(VERSION 3.25)

function(fail)
  message(FATAL_ERROR "Guida TOBREL.chm: ${ARGV}")
endfunction()

file(REMOVE_RECURSE "${STAGE}")
file(MAKE_DIRECTORY "${STAGE}")
file(GLOB sources "${SOURCES}/*")
file(COPY ${sources} DESTINATION "${STAGE}")
if(SCREENSHOT)
  file(COPY "${SCREENSHOT}" DESTINATION "${STAGE}")
endif()

# An accented letter saved as UTF-8 is the byte C3 followed by one of 80 to BF: in
# Windows-1252 that would be "Ã" and another sign, which no Italian text holds.
file(GLOB texts "${STAGE}/*.html" "${STAGE}/*.hhc" "${STAGE}/*.hhk" "${STAGE}/*.hhp" "${STAGE}/*.css")
foreach(text IN LISTS texts)
  file(READ "${text}" hex HEX)
  string(REGEX REPLACE "(..)" "\\1 " hex "${hex}")
  if(hex MATCHES "(^| )c3 [89ab][0-9a-f] ")
    get_filename_component(name "${text}" NAME)
    fail("${name} is saved as UTF-8; save it as Windows-1252 (or Latin-1), as the other pages are.")
  endif()
endforeach()

file(GLOB project "${STAGE}/*.hhp")
list(LENGTH project count)
if(NOT count EQUAL 1)
  fail("guida/ must hold exactly one .hhp project file.")
endif()
file(STRINGS "${project}" compiled REGEX "^Compiled file=")
string(REGEX REPLACE "^Compiled file=" "" compiled "${compiled}")
set(chm "${STAGE}/${compiled}")

execute_process(COMMAND "${CHMCMD}" "${project}" WORKING_DIRECTORY "${STAGE}"
                RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
set(report "${out}${err}")
if(NOT status EQUAL 0)
  fail("chmcmd ended with status ${status}:\n${report}")
endif()
string(REGEX MATCHALL "Warning:[^\n]*" warnings "${report}")
set(problems "")
foreach(warning IN LISTS warnings)
  if(NOT SCREENSHOT AND warning MATCHES "Found file window\\.png ")
    message(STATUS "Guida TOBREL.chm: docs/window.png is not there yet; the guide leaves its place empty.")
  else()
    string(APPEND problems "${warning}\n")
  endif()
endforeach()
if(problems)
  fail("chmcmd reported:\n${problems}")
endif()

# A CHM file begins with the signature "ITSF", version 3; chmls must read its directory.
if(NOT EXISTS "${chm}")
  fail("chmcmd wrote no file:\n${report}")
endif()
file(READ "${chm}" head LIMIT 8 HEX)
if(NOT head STREQUAL "4954534603000000")
  fail("${compiled} is not a CHM file (it begins with ${head}).")
endif()
execute_process(COMMAND "${CHMLS}" --name-only list "${chm}"
                RESULT_VARIABLE status OUTPUT_VARIABLE listing ERROR_VARIABLE err)
if(NOT status EQUAL 0)
  fail("chmls cannot read ${compiled}:\n${err}")
endif()
file(GLOB contents RELATIVE "${STAGE}" "${STAGE}/*.html" "${STAGE}/*.css" "${STAGE}/*.png"
     "${STAGE}/*.hhc" "${STAGE}/*.hhk")
foreach(name IN LISTS contents)
  string(FIND "${listing}" "/${name}\n" found)
  if(found EQUAL -1)
    fail("${compiled} does not hold ${name}; chmls lists:\n${listing}")
  endif()
endforeach()

# Into place in one step, so that the folder never holds half a guide.
get_filename_component(destination "${OUTPUT}" DIRECTORY)
file(MAKE_DIRECTORY "${destination}")
file(COPY_FILE "${chm}" "${OUTPUT}.tmp")
file(RENAME "${OUTPUT}.tmp" "${OUTPUT}")
