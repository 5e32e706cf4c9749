# Puts a freshly built delivered database into bin/ when bin/ has none. A database already in
# bin/ is the user's: it is never replaced, renamed or deleted, nor are its write-ahead files,
# since a program may have it open. When the delivered one is newer, the build says where it is.
#   cmake -DSOURCE=<built file> -DTARGET=<bin/ file> -P InstallDatabase.cmake
get_filename_component(name "${TARGET}" NAME)
if(EXISTS "${TARGET}")
  if("${SOURCE}" IS_NEWER_THAN "${TARGET}")
    message(NOTICE "bin/ keeps its own ${name}; the newly built one is ${SOURCE} "
                   "(remove bin/'s file, with no program running, to get it).")
  endif()
  return()
endif()
# Write-ahead files without their database belong to a removed one: SQLite would apply them to a
# new file of the same name, so nothing is put beside them.
foreach(suffix -wal -shm -journal)
  if(EXISTS "${TARGET}${suffix}")
    message(NOTICE "${name} is not installed into bin/: ${TARGET}${suffix} is left from a removed "
                   "database (remove it, with no program running, to get a new ${name}).")
    return()
  endif()
endforeach()
# Copied under a temporary name and renamed, so bin/ never holds half a file, and readable by
# its owner only.
set(part "${TARGET}.part")
file(REMOVE "${part}")
file(COPY_FILE "${SOURCE}" "${part}")
file(CHMOD "${part}" PERMISSIONS OWNER_READ OWNER_WRITE)
file(RENAME "${part}" "${TARGET}" NO_REPLACE RESULT renamed)
file(REMOVE "${part}") # a rename that will not replace may leave a link under the old name
if(NOT renamed STREQUAL "0")
  message(NOTICE "${name} appeared in bin/ meanwhile and is kept.")
endif()
