# The installed copies that the install tests run: the build installed into a staging root
# (DESTDIR, prefix /usr), and with PACKAGE, the Debian package unpacked into a root of its own
# with dpkg-deb -x. The package is the one named by the environment's INSTALL_TEST_PACKAGE
# (scripts/check gives the one scripts/package made), else the build's own, made by CPack twice
# with the time stamps of SOURCE_DATE_EPOCH: the two must be the same bytes.
#
#   cmake -DBUILD=build-folder -DOUT=folder [-DPACKAGE=ON -DCPACK=cpack -DSOURCE=repo]
#         -P stage.cmake
foreach(required BUILD OUT)
  if(NOT DEFINED ${required})
    message(FATAL_ERROR "stage.cmake: ${required} is not given")
  endif()
endforeach()

# Runs a command, which must succeed.
function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    string(REPLACE ";" " " shown "${ARGN}")
    message(FATAL_ERROR "${shown} ended with ${status}")
  endif()
endfunction()

# CPack's package of the build into `folder`; its path in `out`.
function(make_package folder out)
  run(${CPACK} -G DEB -B ${folder} --config ${BUILD}/CPackConfig.cmake)
  file(GLOB packages ${folder}/*.deb)
  list(LENGTH packages count)
  if(NOT count EQUAL 1)
    message(FATAL_ERROR "cpack made ${count} packages in ${folder}, not one")
  endif()
  set(${out} ${packages} PARENT_SCOPE)
endfunction()

file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT})
if(NOT PACKAGE)
  run(${CMAKE_COMMAND} -E env DESTDIR=${OUT}
      ${CMAKE_COMMAND} --install ${BUILD} --prefix /usr)
  return()
endif()

if(DEFINED ENV{INSTALL_TEST_PACKAGE})
  if(NOT EXISTS "$ENV{INSTALL_TEST_PACKAGE}")
    message(FATAL_ERROR "INSTALL_TEST_PACKAGE: $ENV{INSTALL_TEST_PACKAGE} is missing")
  endif()
  file(COPY_FILE "$ENV{INSTALL_TEST_PACKAGE}" ${OUT}/package.deb)
  file(WRITE ${OUT}/given "$ENV{INSTALL_TEST_PACKAGE}\n")
else()
  # The last commit's time, as scripts/package takes it; a fixed one outside a repository.
  set(epoch 1766620800)
  execute_process(COMMAND git -C ${SOURCE} log -1 --format=%ct OUTPUT_VARIABLE commit_time
                  OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE status ERROR_QUIET)
  if(status EQUAL 0 AND commit_time MATCHES "^[0-9]+$")
    set(epoch ${commit_time})
  endif()
  set(ENV{SOURCE_DATE_EPOCH} ${epoch})
  file(WRITE ${OUT}/epoch "${epoch}\n")
  make_package(${OUT}/first first)
  make_package(${OUT}/second second)
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${first} ${second}
                  RESULT_VARIABLE differ)
  if(NOT differ EQUAL 0)
    message(FATAL_ERROR "two packages of the same build differ: ${first} and ${second}")
  endif()
  file(COPY_FILE ${first} ${OUT}/package.deb)
endif()
run(dpkg-deb -x ${OUT}/package.deb ${OUT}/unpacked)
