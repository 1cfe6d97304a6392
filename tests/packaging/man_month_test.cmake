# The man pages' month (packaging/man_month.cmake): the month of SOURCE_DATE_EPOCH, its file
# written only when the month changes; and in a Ninja build, every man page has that file
# among its inputs, so that a new SOURCE_DATE_EPOCH alone makes the pages again.
#
#   cmake -DSOURCE=repo -DWORK=folder -DBUILD=build-folder -DGENERATOR=name -DNINJA=ninja
#         -DMONTH=month-file -DPAGES="page|page..." -P man_month_test.cmake
foreach(required SOURCE WORK BUILD GENERATOR MONTH PAGES)
  if(NOT DEFINED ${required})
    message(FATAL_ERROR "man_month_test.cmake: ${required} is not given")
  endif()
endforeach()

set(file ${WORK}/month.txt)
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})

# Writes the month file at SOURCE_DATE_EPOCH `epoch`.
function(write_month epoch)
  set(ENV{SOURCE_DATE_EPOCH} ${epoch})
  execute_process(COMMAND ${CMAKE_COMMAND} -DOUTPUT=${file} -P ${SOURCE}/packaging/man_month.cmake
                  RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "man_month.cmake ended with ${status} at ${epoch}")
  endif()
endfunction()

# The month of each time, the last second of a year and the first of the next among them.
foreach(row "0=January 1970" "1766620800=December 2025" "1767225599=December 2025"
            "1767225600=January 2026")
  string(REGEX MATCH "^([0-9]+)=(.*)$" ignored "${row}")
  set(epoch ${CMAKE_MATCH_1})
  set(expected "${CMAKE_MATCH_2}")
  write_month(${epoch})
  file(READ ${file} month)
  if(NOT month STREQUAL "${expected}\n")
    message(FATAL_ERROR "at SOURCE_DATE_EPOCH ${epoch} the month is '${month}', not '${expected}'")
  endif()
endforeach()

# The same month again leaves the file as it was (an old time stamp stays), so nothing that
# depends on it is made again; another month writes it.
execute_process(COMMAND touch -d @1000000000 ${file} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "touch could not date ${file}")
endif()
write_month(1767225600)
file(TIMESTAMP ${file} stamp "%s" UTC)
if(NOT stamp STREQUAL "1000000000")
  message(FATAL_ERROR "the same month wrote ${file} again")
endif()
write_month(0)
file(TIMESTAMP ${file} stamp "%s" UTC)
if(stamp STREQUAL "1000000000")
  message(FATAL_ERROR "a new month left ${file} as it was")
endif()
file(REMOVE_RECURSE ${WORK})

# Every man page of the build depends on the month file itself (not only on the order of the
# build), so Ninja makes it again whenever the file changes.
if(NOT GENERATOR MATCHES "^Ninja")
  return()
endif()
string(REPLACE "|" ";" pages "${PAGES}")
list(LENGTH pages count)
if(count EQUAL 0)
  message(FATAL_ERROR "no man page is given")
endif()
file(RELATIVE_PATH month_input ${BUILD} ${MONTH})
foreach(page IN LISTS pages)
  file(RELATIVE_PATH target ${BUILD} ${page})
  execute_process(COMMAND ${NINJA} -C ${BUILD} -t query ${target}
                  OUTPUT_VARIABLE query RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "ninja -t query ${target} ended with ${status}")
  endif()
  string(FIND "${query}" "\n  outputs:" outputs)
  string(SUBSTRING "${query}" 0 ${outputs} inputs)
  string(FIND "${inputs}" "\n    ${month_input}\n" explicit)
  string(FIND "${inputs}" "\n    | ${month_input}\n" implicit)
  if(explicit EQUAL -1 AND implicit EQUAL -1)
    message(FATAL_ERROR "${target} does not depend on ${month_input}:\n${query}")
  endif()
endforeach()
