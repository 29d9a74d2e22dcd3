# SPDX-License-Identifier: MIT
# Makes the locales the dialogue tests run under, below DIZIN:
#   utf8/tr_TR.UTF-8, iso/tr_TR.ISO-8859-9 (what glibc's alias file makes of "Turkish"),
#   roman8/en_US.HP-ROMAN8 (a terminal encoding some of whose bytes are no characters),
#   and bos/, empty, where no Turkish locale is found and the program stays in the C locale.
# Each is made in a scratch folder and renamed into place, so an interrupted run leaves none half made.
# With BUYUK_SONLU they are made big-endian, for a big-endian target's C library.
find_program(LOCALEDEF localedef)
if(NOT LOCALEDEF)
  message(FATAL_ERROR "localedef not found (Debian: apt-get install locales)")
endif()
file(MAKE_DIRECTORY ${DIZIN}/bos)
foreach(yerel "utf8;tr_TR.UTF-8;UTF-8;tr_TR" "iso;tr_TR.ISO-8859-9;ISO-8859-9;tr_TR"
        "roman8;en_US.HP-ROMAN8;HP-ROMAN8;en_US")
  list(GET yerel 0 alt)
  list(GET yerel 1 ad)
  list(GET yerel 2 kume)
  list(GET yerel 3 kaynak)
  if(EXISTS ${DIZIN}/${alt}/${ad}/LC_NUMERIC)
    continue()
  endif()
  file(REMOVE_RECURSE ${DIZIN}/${alt}.yeni)
  file(MAKE_DIRECTORY ${DIZIN}/${alt}.yeni)
  set(sira)
  if(BUYUK_SONLU)
    set(sira --big-endian)
  endif()
  execute_process(COMMAND ${LOCALEDEF} ${sira} -i ${kaynak} -f ${kume} ${DIZIN}/${alt}.yeni/${ad}
                  RESULT_VARIABLE durum)
  if(NOT durum EQUAL 0)
    message(FATAL_ERROR "localedef could not make ${ad} (Debian: apt-get install locales)")
  endif()
  file(REMOVE_RECURSE ${DIZIN}/${alt})
  file(RENAME ${DIZIN}/${alt}.yeni ${DIZIN}/${alt})
endforeach()
