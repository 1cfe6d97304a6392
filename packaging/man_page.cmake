# Writes the gzipped man page of a command from its --help at build time: the first lines of the
# help (after "usage: ") as the synopsis, the rest as the description, with its layout kept;
# with SUBCOMMANDS, a COMMANDS section holding the --help of each subcommand that the help names;
# then the sections of the INCLUDE file (roff, each opened by a line "[SECTION NAME]"): the
# settings, exit codes and files that the help leaves out.
#
# A help that names a folder of the build (the launcher names its data folder) names it as
# installed instead: REPLACE_FROM by REPLACE_TO.
#
# The page's date is the month in the MONTH file (man_month.cmake writes it).
#
#   cmake -DPROGRAM=path -DCOMMAND=name -DNAME=summary -DVERSION=x.y.z -DMONTH=month.txt
#         -DINCLUDE=file -DOUTPUT=page.1.gz [-DSUBCOMMANDS=ON] [-DREPLACE_FROM=a -DREPLACE_TO=b]
#         -P man_page.cmake
foreach(required PROGRAM COMMAND NAME VERSION MONTH INCLUDE OUTPUT)
  if(NOT DEFINED ${required})
    message(FATAL_ERROR "man_page.cmake: ${required} is not given")
  endif()
endforeach()
find_program(GZIP gzip REQUIRED)

# The help text of `PROGRAM ARGUMENTS... --help`, which must succeed.
function(help_of out)
  execute_process(COMMAND ${PROGRAM} ${ARGN} --help OUTPUT_VARIABLE help RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${PROGRAM} ${ARGN} --help ended with ${status}")
  endif()
  if(REPLACE_FROM)
    string(REPLACE "${REPLACE_FROM}" "${REPLACE_TO}" help "${help}")
  endif()
  set(${out} "${help}" PARENT_SCOPE)
endfunction()

# Text as roff that keeps its lines: backslashes and dashes escaped, no line taken as a request.
function(as_roff text out)
  string(REPLACE "\\" "\\e" text "${text}")
  string(REPLACE "-" "\\-" text "${text}")
  string(REGEX REPLACE "(^|\n)([.'])" "\\1\\\\&\\2" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

# The help as a preformatted block, its last newline kept.
function(as_block text out)
  string(REGEX REPLACE "\n+$" "" text "${text}")
  string(APPEND text "\n")
  as_roff("${text}" text)
  set(${out} ".nf\n${text}.fi\n" PARENT_SCOPE)
endfunction()

help_of(help)
# The synopsis: "usage: LINE" and the lines right below it that go on with more forms.
if(NOT help MATCHES "^usage: ([^\n]*\n)(([ \t]+[^\n]*\n)*)(.*)$")
  message(FATAL_ERROR "${PROGRAM} --help does not begin with \"usage: \"")
endif()
set(synopsis "${CMAKE_MATCH_1}${CMAKE_MATCH_2}")
set(description "${CMAKE_MATCH_4}")
string(REGEX REPLACE "(^|\n)[ \t]+" "\\1" synopsis "${synopsis}")
string(REGEX REPLACE "^\n+" "" description "${description}")
as_block("${synopsis}" synopsis)
if(NOT description STREQUAL "")
  as_block("${description}" description)
  set(description ".SH DESCRIPTION\n${description}")
endif()

string(TOUPPER "${COMMAND}" title)
file(STRINGS ${MONTH} month LIMIT_COUNT 1)
as_roff("${NAME}" summary)
set(page ".\\\" The man page of ${COMMAND}, written at build time from its --help.\n")
string(APPEND page ".TH \"${title}\" 1 \"${month}\" \"${COMMAND} ${VERSION}\" \"User Commands\"\n")
string(APPEND page ".SH NAME\n${COMMAND} \\- ${summary}\n")
string(APPEND page ".SH SYNOPSIS\n${synopsis}${description}")

if(SUBCOMMANDS)
  # Every "COMMAND word" with the word in lower case, in the order of the help, once.
  string(REGEX MATCHALL "${COMMAND} [a-z]+" mentions "${help}")
  set(subcommands "")
  foreach(mention ${mentions})
    string(REPLACE "${COMMAND} " "" word "${mention}")
    list(APPEND subcommands ${word})
  endforeach()
  list(REMOVE_DUPLICATES subcommands)
  string(APPEND page ".SH COMMANDS\n")
  foreach(subcommand ${subcommands})
    help_of(sub_help ${subcommand})
    as_block("${sub_help}" sub_help)
    string(APPEND page ".SS \"${COMMAND} ${subcommand}\"\n${sub_help}")
  endforeach()
endif()

file(READ ${INCLUDE} sections)
string(REGEX REPLACE "(^|\n)\\[([A-Z ]+)\\]\n" "\\1.SH \\2\n" sections "${sections}")
string(APPEND page "${sections}")

get_filename_component(folder ${OUTPUT} DIRECTORY)
string(REGEX REPLACE "\\.gz$" "" plain ${OUTPUT})
file(MAKE_DIRECTORY ${folder})
file(WRITE ${plain} "${page}")
execute_process(COMMAND ${GZIP} -9 -n -f ${plain} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "gzip could not compress ${plain}")
endif()
