# Fails unless FILE has the SHA-256 EXPECTED: the generator is deterministic, and any
# change to the music shows up here and is pinned anew on purpose.
file(SHA256 "${FILE}" actual)
if(NOT actual STREQUAL EXPECTED)
  message(FATAL_ERROR "${FILE}\n  has SHA-256 ${actual}\n  expected    ${EXPECTED}")
endif()
