# Writes the two files Debian expects in a package's documentation folder: "copyright" in the
# machine-readable format, from copyright.in, the project's LICENSE and NOTICE and the built
# font's notice HERSHEY.txt; and "changelog.gz", the configured changelog compressed the way
# Debian wants it (best compression, no name or time stamp inside).
#
#   cmake -DSOURCE=repo -DHERSHEY=HERSHEY.txt -DCHANGELOG=changelog -DOUTPUT=folder
#         -DCOPYRIGHT_TEMPLATE=copyright.in -P debian_docs.cmake
foreach(required SOURCE HERSHEY CHANGELOG OUTPUT COPYRIGHT_TEMPLATE)
  if(NOT DEFINED ${required})
    message(FATAL_ERROR "debian_docs.cmake: ${required} is not given")
  endif()
endforeach()

# Lines as the body of a field: each indented by one space, an empty line as " .".
function(as_field_body text out)
  string(REGEX REPLACE "\n+$" "" text "${text}")
  string(REGEX REPLACE "^\n+" "" text "${text}")
  string(REPLACE "\n" "\n " text " ${text}")
  string(REGEX REPLACE "\n +\n" "\n .\n" text "${text}")
  string(REGEX REPLACE "\n +\n" "\n .\n" text "${text}")
  string(REGEX REPLACE "\n +$" "" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

# LICENSE: its "Copyright (c) YEAR HOLDER" line, and the terms that follow it.
file(READ ${SOURCE}/LICENSE licence)
if(NOT licence MATCHES "\nCopyright \\(c\\) ([^\n]+)\n(.*)$")
  message(FATAL_ERROR "LICENSE: no line \"Copyright (c) YEAR HOLDER\" followed by the terms")
endif()
set(COPYRIGHT "${CMAKE_MATCH_1}")
as_field_body("${CMAKE_MATCH_2}" LICENSE)

file(READ ${SOURCE}/NOTICE notice)
as_field_body("${notice}" NOTICE)

# HERSHEY.txt: the terms quoted from the font package, from their first line on.
file(READ ${HERSHEY} hershey)
string(FIND "${hershey}" "This distribution" start)
if(start EQUAL -1)
  message(FATAL_ERROR "${HERSHEY}: the terms of the Hershey fonts are missing")
endif()
string(SUBSTRING "${hershey}" ${start} -1 hershey)
as_field_body("${hershey}" HERSHEY)

file(MAKE_DIRECTORY ${OUTPUT})
configure_file(${COPYRIGHT_TEMPLATE} ${OUTPUT}/copyright @ONLY)

find_program(GZIP gzip REQUIRED)
configure_file(${CHANGELOG} ${OUTPUT}/changelog COPYONLY)
execute_process(COMMAND ${GZIP} -9 -n -f ${OUTPUT}/changelog RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "gzip could not compress ${OUTPUT}/changelog")
endif()
