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

# Replaces in `text` the line `line` with the line `replacement`; stops with a message that
# names the line as `shown` where the launcher has no such line.
function(rewrite_line line replacement shown)
  string(FIND "${text}" "\n${line}\n" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "${LAUNCHER}: the line ${shown} that the install rewrites is missing")
  endif()
  string(REPLACE "\n${line}\n" "\n${replacement}\n" text "${text}")
  set(text "${text}" PARENT_SCOPE)
endfunction()

file(READ ${LAUNCHER} text)
rewrite_line("programs=$here" "programs=$here/${PROGRAMS}" "\"programs=$here\"")
rewrite_line("data=$here" "data=$here/${DATA}" "\"data=$here\"")
rewrite_line("package=\"\"" "package=${PACKAGE}" "'package=\"\"'")
file(WRITE ${OUTPUT} "${text}")
file(CHMOD ${OUTPUT} PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                                  WORLD_READ WORLD_EXECUTE)
