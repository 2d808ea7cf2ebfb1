# Install: a portable folder. `cmake --install BUILD --prefix DIR` puts the window, tobrel-cli
# the guide and (with the window) Qt's Italian texts side by side in DIR itself (no bin/ or share/ below it): the program looks
# for its guide beside the executable and keeps its working folder there, as DIR/LAVORO.
# On Linux a launcher DIR/tobrel.desktop and its icon DIR/tobrel.png come with them.
# Installing again into the same DIR replaces the programs and leaves LAVORO alone.

if(CMAKE_INSTALL_PREFIX_INITIALIZED_TO_DEFAULT)
  # Never the system's /usr/local: the folder must be the user's own, LAVORO is written there.
  set(CMAKE_INSTALL_PREFIX "${CMAKE_BINARY_DIR}/TOBREL"
      CACHE PATH "The portable folder that cmake --install fills" FORCE)
endif()

set(tobrel_programs tobrel-cli)
if(TARGET tobrel)  # the window
  list(PREPEND tobrel_programs tobrel)
endif()
install(TARGETS ${tobrel_programs} RUNTIME DESTINATION .)
install(FILES "${TOBREL_APP_DIR}/Guida TOBREL.chm" DESTINATION .)
if(TARGET tobrel AND TOBREL_QT_ITALIAN)
  # Qt's Italian texts beside the window, which loads them from there first.
  install(FILES "${TOBREL_QT_ITALIAN}" DESTINATION .)
endif()

if(UNIX AND NOT APPLE)
  install(FILES ${CMAKE_SOURCE_DIR}/packaging/linux/tobrel.png DESTINATION .)
  install(CODE "set(tobrel_desktop_template [[${CMAKE_SOURCE_DIR}/packaging/linux/tobrel.desktop.in]])
set(tobrel_desktop_work [[${CMAKE_BINARY_DIR}/packaging]])")
  install(SCRIPT ${CMAKE_SOURCE_DIR}/cmake/install_desktop.cmake)
endif()

if(TOBREL_BUILD_TESTS)
  # Registered here, in the top directory, where enable_testing() takes effect.
  add_test(NAME install_portable_folder
           COMMAND ${CMAKE_COMMAND} -DBUILD_DIR=${CMAKE_BINARY_DIR}
                   "-DPREFIX=${CMAKE_BINARY_DIR}/install test/TOBREL" -DCHMLS=${TOBREL_CHMLS}
                   -DEXE_SUFFIX=${CMAKE_EXECUTABLE_SUFFIX}
                   "-DEMULATOR=${CMAKE_CROSSCOMPILING_EMULATOR}"
                   -P ${CMAKE_SOURCE_DIR}/cmake/check_install.cmake)
endif()
