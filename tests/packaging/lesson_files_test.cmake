# The lesson files that are installed (packaging/lesson_files.cmake), on a small tree of
# lessons holding every kind of stray file beside the files of a lesson folder: only those
# files are taken.
#
#   cmake -DSOURCE=repo -DWORK=folder -P lesson_files_test.cmake
foreach(required SOURCE WORK)
  if(NOT DEFINED ${required})
    message(FATAL_ERROR "lesson_files_test.cmake: ${required} is not given")
  endif()
endforeach()
include(${SOURCE}/packaging/lesson_files.cmake)

set(lesson_files
    acid/lesson.txt
    acid/story.txt
    acid/sprites/01-ion.txt
    acid/sprites/H_plus.v2.txt
    acid/subtitles/en.txt)
set(stray_files
    acid/lesson.txt~
    acid/.lesson.txt.swp
    acid/story.txt.orig
    acid/notes.md
    acid/sprites/01-ion.txt~
    acid/sprites/.01-ion.txt.swp
    "acid/sprites/#01-ion.txt#"
    acid/sprites/.hidden.txt
    acid/sprites/old/02-ion.txt
    acid/subtitles/en.txt.bak
    acid/old/lesson.txt
    .trash/lesson.txt
    lesson.txt
    README~)

set(root ${WORK}/lessons)
file(REMOVE_RECURSE ${WORK})
foreach(file IN LISTS lesson_files stray_files)
  file(WRITE ${root}/${file} "${file}\n")
endforeach()

ega_lesson_files(${root} taken)
set(expected ${lesson_files})
list(SORT expected)
if(NOT taken STREQUAL expected)
  message(FATAL_ERROR "the lesson files taken are\n  ${taken}\nnot\n  ${expected}")
endif()
file(REMOVE_RECURSE ${WORK})
