# Run by the install: the list of what it put in place, for scripts/uninstall. The list
# is kept in the prefix, as share/emberfog/installed-files, one path under the prefix a
# line: each file installed, the list itself among them, then each folder the install
# made, deepest first, with a "/" at its end. A reinstall into the same prefix keeps
# what the list held: the folders made the first time are still the install's own.
# CPack's install (EMBERFOG_PACKAGING) writes no list: dpkg removes the package.

# Notes the folders on the way from the prefix to `destination` that are not there yet,
# before a rule installs into it.
function(emberfog_note_new_folders destination)
  if(IS_ABSOLUTE "${destination}")
    return()
  endif()
  set(folder "${destination}")
  while(folder)
    if(NOT IS_DIRECTORY "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/${folder}")
      set_property(GLOBAL APPEND PROPERTY EMBERFOG_NEW_FOLDERS "${folder}/")
    endif()
    get_filename_component(folder "${folder}" DIRECTORY)
  endwhile()
endfunction()

# Writes the list, `list` being its path under the prefix; after every other rule.
function(emberfog_write_install_list list)
  if(EMBERFOG_PACKAGING)
    return()
  endif()
  set(root "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}")
  set(files "${list}")
  set(folders "")
  if(EXISTS "${root}/${list}")
    file(STRINGS "${root}/${list}" earlier)
    foreach(entry IN LISTS earlier)
      if(entry MATCHES "/$")
        list(APPEND folders "${entry}")
      else()
        list(APPEND files "${entry}")
      endif()
    endforeach()
  endif()
  foreach(installed IN LISTS CMAKE_INSTALL_MANIFEST_FILES)
    file(RELATIVE_PATH entry "${root}" "${installed}")
    list(APPEND files "${entry}")
  endforeach()
  get_property(made GLOBAL PROPERTY EMBERFOG_NEW_FOLDERS)
  list(APPEND folders ${made})
  list(REMOVE_DUPLICATES files)
  list(REMOVE_DUPLICATES folders)
  # Descending, a folder comes before the folders that hold it.
  list(SORT folders ORDER DESCENDING)
  list(APPEND files ${folders})
  list(JOIN files "\n" lines)
  file(WRITE "${root}/${list}" "${lines}\n")
  message(STATUS "Listed for scripts/uninstall: ${root}/${list}")
endfunction()
