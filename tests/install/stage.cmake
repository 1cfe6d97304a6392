# The installed copies that the install tests run: the build installed into a staging root
# (DESTDIR, prefix /usr), and with PACKAGE, the Debian package made by CPack and unpacked into a
# root of its own with dpkg-deb -x.
#
#   cmake -DBUILD=build-folder -DOUT=folder [-DPACKAGE=ON -DCPACK=cpack] -P stage.cmake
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

file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT})
if(NOT PACKAGE)
  run(${CMAKE_COMMAND} -E env DESTDIR=${OUT}
      ${CMAKE_COMMAND} --install ${BUILD} --prefix /usr)
  return()
endif()

run(${CPACK} -G DEB -B ${OUT}/deb --config ${BUILD}/CPackConfig.cmake)
file(GLOB packages ${OUT}/deb/*.deb)
list(LENGTH packages count)
if(NOT count EQUAL 1)
  message(FATAL_ERROR "cpack made ${count} packages in ${OUT}/deb, not one")
endif()
file(COPY_FILE ${packages} ${OUT}/package.deb)
run(dpkg-deb -x ${OUT}/package.deb ${OUT}/unpacked)
