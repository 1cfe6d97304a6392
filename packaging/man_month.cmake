# Writes the month that the man pages give ("December 2026"), as the pages' build needs it:
# SOURCE_DATE_EPOCH's when it is set, so that a package is the same whenever it is made from
# one commit, else this month's. The file is written only when the month is new, so that the
# pages, which depend on it, are made again exactly then.
#
#   cmake -DOUTPUT=month.txt -P man_month.cmake
if(NOT DEFINED OUTPUT)
  message(FATAL_ERROR "man_month.cmake: OUTPUT is not given")
endif()

string(TIMESTAMP month "%B %Y" UTC)
set(written "")
if(EXISTS ${OUTPUT})
  file(READ ${OUTPUT} written)
endif()
if(NOT written STREQUAL "${month}\n")
  file(WRITE ${OUTPUT} "${month}\n")
endif()
