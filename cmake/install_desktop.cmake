# Runs at install time: writes the launcher tobrel.desktop into the installed folder, with
# absolute paths to the installed window and icon. Needs tobrel_desktop_template and
# tobrel_desktop_work (a scratch folder) set before it.

set(dir "${CMAKE_INSTALL_PREFIX}")
cmake_path(NORMAL_PATH dir)
string(REGEX REPLACE "(.)/$" "\\1" dir "${dir}")

# Exec takes a quoted argument: inside the quotes " ` $ and \ are escaped with a backslash,
# and the file's own string escaping doubles every backslash again; % is written %%.
set(exec "${dir}/tobrel")
string(REPLACE "\\" "\\\\\\\\" exec "${exec}")
string(REPLACE "\"" "\\\"" exec "${exec}")
string(REPLACE "`" "\\`" exec "${exec}")
string(REPLACE "$" "\\$" exec "${exec}")
string(REPLACE "%" "%%" exec "${exec}")
set(TOBREL_DESKTOP_EXEC "\"${exec}\"")

# Plain string values: only a backslash needs escaping.
string(REPLACE "\\" "\\\\" TOBREL_DESKTOP_DIR "${dir}")
string(REPLACE "\\" "\\\\" TOBREL_DESKTOP_ICON "${dir}/tobrel.png")

configure_file("${tobrel_desktop_template}" "${tobrel_desktop_work}/tobrel.desktop" @ONLY)
file(INSTALL DESTINATION "${CMAKE_INSTALL_PREFIX}" TYPE FILE
     PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE
     FILES "${tobrel_desktop_work}/tobrel.desktop")
