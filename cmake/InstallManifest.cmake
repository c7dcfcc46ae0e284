# Runs inside cmake --install. Every install records in the build folder
# what it put in place, as the paths it really wrote (DESTDIR included,
# which cmake's own install_manifest.txt leaves out):
#   file PATH   a file this install wrote (new or replaced);
#   dir PATH    a folder this install had to create, or one of teldrop's
#               own, deepest first.
# scripts/uninstall removes those files, then those folders when empty, so
# it undoes exactly the last install and nothing of any other.

cmake_policy(VERSION 3.20)

# Absolute path of `destination` under `root` (DESTDIR, or nothing): the
# prefix unless the destination is absolute, one slash between parts, no
# slash at the end.
function(teldrop_rooted_path out root destination)
  if(IS_ABSOLUTE "${destination}")
    set(path "${root}${destination}")
  else()
    set(path "${root}${CMAKE_INSTALL_PREFIX}/${destination}")
  endif()
  if(NOT IS_ABSOLUTE "${path}")
    set(path "$ENV{PWD}/${path}")
  endif()
  file(TO_CMAKE_PATH "${path}" path)
  string(REGEX REPLACE "/+" "/" path "${path}")
  string(REGEX REPLACE "(.)/$" "\\1" path "${path}")
  set(${out} "${path}" PARENT_SCOPE)
endfunction()

# Absolute path of an install destination as written, DESTDIR included.
function(teldrop_install_path out destination)
  teldrop_rooted_path(path "$ENV{DESTDIR}" "${destination}")
  set(${out} "${path}" PARENT_SCOPE)
endfunction()

# Absolute path of an install destination as the running system sees it,
# without DESTDIR.
function(teldrop_live_path out destination)
  teldrop_rooted_path(path "" "${destination}")
  set(${out} "${path}" PARENT_SCOPE)
endfunction()

# The systemd service: its ExecStart lines run the binary where this install
# puts it (the example's /usr/local/bin/teldrop replaced), written to
# `scratch` and installed from there into `destination`. A macro, so the
# install's own list of files written takes it in.
macro(teldrop_install_service source scratch bindir destination)
  teldrop_live_path(teldrop_binary "${bindir}/teldrop")
  file(READ "${source}" teldrop_unit)
  string(REPLACE "/usr/local/bin/teldrop" "${teldrop_binary}" teldrop_unit "${teldrop_unit}")
  get_filename_component(teldrop_unit_name "${source}" NAME)
  file(WRITE "${scratch}/${teldrop_unit_name}" "${teldrop_unit}")
  if(IS_ABSOLUTE "${destination}")
    set(teldrop_unit_destination "${destination}")
  else()
    set(teldrop_unit_destination "${CMAKE_INSTALL_PREFIX}/${destination}")
  endif()
  file(INSTALL DESTINATION "${teldrop_unit_destination}" TYPE FILE
       PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ
       FILES "${scratch}/${teldrop_unit_name}")
endmacro()

# Before the first file: note the folders on the way to each destination
# that do not exist yet.
function(teldrop_manifest_begin)
  set(created)
  foreach(destination IN LISTS ARGN)
    teldrop_install_path(path "${destination}")
    while(NOT EXISTS "${path}" AND NOT path STREQUAL "/")
      if(NOT path IN_LIST created)
        list(APPEND created "${path}")
      endif()
      get_filename_component(path "${path}" DIRECTORY)
    endwhile()
  endforeach()
  set(TELDROP_CREATED_DIRS "${created}" PARENT_SCOPE)
endfunction()

# After the last file: write the manifest. The folders in ARGN are
# teldrop's own (its documentation), listed even when an earlier install
# created them, so uninstalling after a reinstall leaves none behind empty.
function(teldrop_manifest_end manifest)
  set(text "# What the last teldrop install put in place; scripts/uninstall removes it.\n")
  foreach(installed IN LISTS CMAKE_INSTALL_MANIFEST_FILES)
    teldrop_install_path(path "${installed}")
    string(APPEND text "file ${path}\n")
  endforeach()
  # Deepest first, so each folder is empty by the time it is removed.
  set(dirs ${TELDROP_CREATED_DIRS})
  foreach(destination IN LISTS ARGN)
    teldrop_install_path(path "${destination}")
    list(APPEND dirs "${path}")
  endforeach()
  list(REMOVE_DUPLICATES dirs)
  list(SORT dirs ORDER DESCENDING)
  foreach(dir IN LISTS dirs)
    if(IS_DIRECTORY "${dir}")
      string(APPEND text "dir ${dir}\n")
    endif()
  endforeach()
  file(WRITE "${manifest}" "${text}")
endfunction()
