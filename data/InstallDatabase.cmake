# Puts a freshly built delivered database into bin/: when bin/ has none, or when the schema
# changed since bin/'s copy was made (the old file is kept beside it as <name>.old).
if(NOT EXISTS "${TARGET}" OR "${SOURCE}" IS_NEWER_THAN "${TARGET}")
  if(EXISTS "${TARGET}")
    file(RENAME "${TARGET}" "${TARGET}.old")
    file(REMOVE "${TARGET}-wal" "${TARGET}-shm")
  endif()
  file(COPY_FILE "${SOURCE}" "${TARGET}")
endif()
