# SPDX-License-Identifier: MIT
# CPack's last step for the Windows zip: the zip made again from CPack's own folder by Info-ZIP,
# so that two builds give the same bytes.  libarchive, which CPack writes with, gives each entry
# the file's own times (change and access times too, in an extra field) and the builder's user,
# and takes the files in the order the folder lists them.  Here the entries are sorted by name,
# all carry the changelog's time (CPACK_HESAP_ZAMAN, as touch -t takes it: a zip's times have no
# zone, so it is the changelog's clock time) and no extra field.
find_program(HESAP_ZIP zip)
if(NOT HESAP_ZIP)
  message(FATAL_ERROR "zip not found, which makes the zip reproducible (Debian: apt-get install zip)")
endif()
file(GLOB_RECURSE dosyalar LIST_DIRECTORIES false RELATIVE ${CPACK_TEMPORARY_DIRECTORY} ${CPACK_TEMPORARY_DIRECTORY}/*)
list(SORT dosyalar)
foreach(paket IN LISTS CPACK_PACKAGE_FILES)
  file(REMOVE ${paket})
  # one after the other: the commands of one execute_process run at once, as a pipeline
  execute_process(COMMAND ${CMAKE_COMMAND} -E env TZ=UTC0 touch -t ${CPACK_HESAP_ZAMAN} ${dosyalar}
                  WORKING_DIRECTORY ${CPACK_TEMPORARY_DIRECTORY} COMMAND_ERROR_IS_FATAL ANY)
  execute_process(COMMAND ${CMAKE_COMMAND} -E env TZ=UTC0 ${HESAP_ZIP} -X -D -q ${paket} ${dosyalar}
                  WORKING_DIRECTORY ${CPACK_TEMPORARY_DIRECTORY} COMMAND_ERROR_IS_FATAL ANY)
endforeach()
