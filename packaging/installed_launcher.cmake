# Writes the installed launcher: tools/series with its folders of the programs and of their
# run-time files set to the installed ones, relative to the launcher's own folder, so that an
# installed copy works under whatever root it is unpacked, and with the name of its package,
# which its messages give instead of a developer's advice.
#
#   cmake -DLAUNCHER=tools/series -DPROGRAMS=../libexec/x -DDATA=../share/x -DPACKAGE=x
#         -DOUTPUT=file -P installed_launcher.cmake
foreach(required LAUNCHER PROGRAMS DATA PACKAGE OUTPUT)
  if(NOT DEFINED ${required})
    message(FATAL_ERROR "installed_launcher.cmake: ${required} is not given")
  endif()
endforeach()

file(READ ${LAUNCHER} text)
foreach(setting "programs;${PROGRAMS}" "data;${DATA}")
  list(GET setting 0 name)
  list(GET setting 1 folder)
  set(line "\n${name}=$here\n")
  string(FIND "${text}" "${line}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "${LAUNCHER}: the line \"${name}=$here\" that the install rewrites is missing")
  endif()
  string(REPLACE "${line}" "\n${name}=$here/${folder}\n" text "${text}")
endforeach()
set(line "\npackage=\"\"\n")
string(FIND "${text}" "${line}" at)
if(at EQUAL -1)
  message(FATAL_ERROR "${LAUNCHER}: the line 'package=\"\"' that the install rewrites is missing")
endif()
string(REPLACE "${line}" "\npackage=${PACKAGE}\n" text "${text}")
file(WRITE ${OUTPUT} "${text}")
file(CHMOD ${OUTPUT} PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                                  WORLD_READ WORLD_EXECUTE)
