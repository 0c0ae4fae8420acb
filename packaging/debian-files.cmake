# Run by CPack in the tree to be packaged, before the package is built: for
# the Debian package, the copyright file (machine-readable, in place of the
# licence file) and the changelog go into the documentation folder, and the
# changelog and every manual page are compressed with `gzip -9n`.
if(NOT CPACK_GENERATOR STREQUAL "DEB")
  return()
endif()

set(root ${CPACK_TEMPORARY_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX})
set(doc ${root}/share/doc/${CPACK_PACKAGE_NAME})
file(REMOVE ${doc}/LICENSE)
file(COPY ${CPACK_RHOSQ_DEBIAN_DIR}/copyright DESTINATION ${doc})
file(COPY_FILE ${CPACK_RHOSQ_DEBIAN_DIR}/changelog ${doc}/changelog.Debian)

file(GLOB pages ${root}/share/man/man*/*)
list(FILTER pages EXCLUDE REGEX "\\.gz$")
foreach(file IN LISTS pages ITEMS ${doc}/changelog.Debian)
  execute_process(COMMAND gzip -9n ${file} COMMAND_ERROR_IS_FATAL ANY)
endforeach()
