# The files of the lesson folders that are installed, by the rule that a lesson pack keeps
# (is_pack_path in lesson/lesson_pack.cpp): of each folder ROOT/NAME/ (NAME not starting with a
# dot), lesson.txt, story.txt, sprites/*.txt and subtitles/*.txt, those names made of letters,
# digits, "-", "_" and "." and never starting with a dot. Anything else (an editor's backup
# such as lesson.txt~, a swap file, notes, another folder) stays behind.
#
#   ega_lesson_files(ROOT OUT): OUT, the paths of those files relative to ROOT, sorted.
#   ega_install_lesson_files(ROOT DESTINATION): installs them into DESTINATION, as they lie in
#       ROOT, readable by everyone (their folders too, whatever the umask).

function(ega_lesson_files root out)
  set(plain_text "[A-Za-z0-9_-][A-Za-z0-9._-]*\\.txt")
  # In a build, a file added or removed later makes CMake look again.
  set(look_again CONFIGURE_DEPENDS)
  if(CMAKE_SCRIPT_MODE_FILE)
    set(look_again "")
  endif()
  file(GLOB_RECURSE found RELATIVE ${root} LIST_DIRECTORIES false ${look_again} ${root}/*)
  set(kept "")
  foreach(file IN LISTS found)
    if(file MATCHES "^[^./][^/]*/((lesson|story)\\.txt|(sprites|subtitles)/${plain_text})$")
      list(APPEND kept ${file})
    endif()
  endforeach()
  list(SORT kept)
  set(${out} ${kept} PARENT_SCOPE)
endfunction()

function(ega_install_lesson_files root destination)
  ega_lesson_files(${root} files)
  set(folders "")
  foreach(file IN LISTS files)
    string(REGEX MATCH "^[^/]+" lesson ${file})
    get_filename_component(folder ${file} DIRECTORY)
    list(APPEND folders "." ${lesson} ${folder})
  endforeach()
  list(REMOVE_DUPLICATES folders)
  list(SORT folders)
  # Each folder made first, outer ones before inner ones, so that none takes the umask's mode.
  foreach(folder IN LISTS folders)
    install(DIRECTORY DESTINATION ${destination}/${folder}
            DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                                  WORLD_READ WORLD_EXECUTE)
  endforeach()
  foreach(file IN LISTS files)
    get_filename_component(folder ${file} DIRECTORY)
    install(FILES ${root}/${file} DESTINATION ${destination}/${folder}
            PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
  endforeach()
endfunction()
