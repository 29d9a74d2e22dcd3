# SPDX-License-Identifier: MIT
# CPack's last step for the Windows zip: the zip made again from CPack's own folder by Info-ZIP,
# so that two builds give the same bytes.  libarchive, which CPack writes with, gives each entry
# the file's own times (change and access times too, in an extra field) and the builder's user,
# and takes the files in the order the folder lists them.  Here the entries are sorted by name,
# all carry the time of the newest entry of the changelog (CPACK_HESAP_DEGISIKLIKLER), as the
# Debian package does, and no extra field.  A zip's times have no zone: it is the changelog's
# clock time.
find_program(HESAP_ZIP zip)
if(NOT HESAP_ZIP)
  message(FATAL_ERROR "zip not found, which makes the zip reproducible (Debian: apt-get install zip)")
endif()

file(STRINGS ${CPACK_HESAP_DEGISIKLIKLER} imza REGEX "^ -- " LIMIT_COUNT 1)
if(NOT imza MATCHES ", ([0-9]+) ([A-Z][a-z][a-z]) ([0-9]+) ([0-9][0-9]):([0-9][0-9]):([0-9][0-9]) ")
  message(FATAL_ERROR "${CPACK_HESAP_DEGISIKLIKLER}: no date in the last line of its newest entry")
endif()
set(tarih ${CMAKE_MATCH_1} ${CMAKE_MATCH_2} ${CMAKE_MATCH_3} ${CMAKE_MATCH_4}${CMAKE_MATCH_5}.${CMAKE_MATCH_6})
list(POP_FRONT tarih gun ay yil saat)
set(aylar Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
list(FIND aylar ${ay} ay)
if(ay LESS 0)
  message(FATAL_ERROR "${CPACK_HESAP_DEGISIKLIKLER}: the month of its newest entry is not one of ${aylar}")
endif()
# as touch -t takes it, CCYYMMDDhhmm.SS: the month and the day with two digits
string(REGEX REPLACE "^0" "" gun ${gun})
math(EXPR ay "${ay} + 101")
math(EXPR gun "${gun} + 100")
string(SUBSTRING ${ay} 1 2 ay)
string(SUBSTRING ${gun} 1 2 gun)
set(zaman ${yil}${ay}${gun}${saat})

file(GLOB_RECURSE dosyalar LIST_DIRECTORIES false RELATIVE ${CPACK_TEMPORARY_DIRECTORY} ${CPACK_TEMPORARY_DIRECTORY}/*)
list(SORT dosyalar)
foreach(paket IN LISTS CPACK_PACKAGE_FILES)
  file(REMOVE ${paket})
  # one after the other: the commands of one execute_process run at once, as a pipeline
  execute_process(COMMAND ${CMAKE_COMMAND} -E env TZ=UTC0 touch -t ${zaman} ${dosyalar}
                  WORKING_DIRECTORY ${CPACK_TEMPORARY_DIRECTORY} COMMAND_ERROR_IS_FATAL ANY)
  execute_process(COMMAND ${CMAKE_COMMAND} -E env TZ=UTC0 ${HESAP_ZIP} -X -D -q ${paket} ${dosyalar}
                  WORKING_DIRECTORY ${CPACK_TEMPORARY_DIRECTORY} COMMAND_ERROR_IS_FATAL ANY)
endforeach()
