# cmake -DFILE=... -DEXPECTED=... -P check_file_hash.cmake
# The picture file is generated from source; the same source must give these bytes.
file(SHA256 ${FILE} actual)
if(NOT actual STREQUAL EXPECTED)
  message(FATAL_ERROR "${FILE}: SHA-256 ${actual}, pinned ${EXPECTED}.\n"
                      "If the pictures were changed on purpose, pin the new hash in "
                      "tests/pinned-hashes.cmake.")
endif()
