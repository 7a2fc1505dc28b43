# cmake -DFILE=... -DLIMIT=... -P size_check.cmake: fails when the file is
# larger than LIMIT bytes. The stub travels in front of every self-extracting
# file, so its size is a promise.
file(SIZE "${FILE}" size)
if(size GREATER LIMIT)
  message(FATAL_ERROR "${FILE}: ${size} bytes, more than ${LIMIT}")
endif()
message(STATUS "${FILE}: ${size} bytes (at most ${LIMIT})")
