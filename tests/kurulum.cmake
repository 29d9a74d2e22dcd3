# SPDX-License-Identifier: MIT
# What a user gets from an installation with cmake --install into a scratch prefix: the installed
# program must answer a dialogue, and its manual pages must be there and, where man-db is
# installed, found by `man hesap` in English and, under a Turkish locale, in Turkish.
#
#   cmake -DYAPI=<build dir> -DHEDEF=<scratch dir> -DYERELLER=<test locales>
#         [-DCALISTIRICI=<emulator for a cross build>] [-DBUYUK_SONLU=ON] -P kurulum.cmake

function(calistir)
  execute_process(COMMAND ${ARGV} RESULT_VARIABLE sonuc OUTPUT_VARIABLE cikti ERROR_VARIABLE hata)
  if(NOT sonuc EQUAL 0)
    message(FATAL_ERROR "${ARGV}: ${sonuc}\n${cikti}\n${hata}")
  endif()
  set(cikti "${cikti}" PARENT_SCOPE)
endfunction()

file(REMOVE_RECURSE "${HEDEF}")
set(kok "${HEDEF}/kok")
calistir(${CMAKE_COMMAND} --install "${YAPI}" --prefix "${kok}")
set(kilavuzlar "${kok}/share/man/man1/hesap.1" "${kok}/share/man/tr/man1/hesap.1")

foreach(kilavuz IN LISTS kilavuzlar)
  if(NOT EXISTS "${kilavuz}")
    message(FATAL_ERROR "missing ${kilavuz}")
  endif()
endforeach()

file(WRITE "${HEDEF}/girdi" "+ 2 3\nu 2 10\ne\n")
execute_process(COMMAND ${CMAKE_COMMAND} -E env LOCPATH=${YERELLER}/utf8 ${CALISTIRICI} "${kok}/bin/hesap"
                INPUT_FILE "${HEDEF}/girdi" RESULT_VARIABLE sonuc OUTPUT_VARIABLE cikti)
if(NOT sonuc EQUAL 0 OR NOT cikti MATCHES "\n Cevap: 5\n.*\n Cevap: 1024\n")
  message(FATAL_ERROR "the installed program answered (${sonuc}):\n${cikti}")
endif()

# The host's man cannot read the test locales a big-endian target's were made as.
set(diller "C|DESCRIPTION")
if(NOT BUYUK_SONLU)
  list(APPEND diller "tr_TR.UTF-8|AÇIKLAMA")
endif()
find_program(MAN man)
if(MAN)
  foreach(dil IN LISTS diller)
    string(REPLACE "|" ";" dil "${dil}")
    list(GET dil 0 yerel)
    list(GET dil 1 baslik)
    # man-db's filters run under a seccomp filter that a preloaded library (faketime's semaphore)
    # can fail in; the pages are what is checked here, not that sandbox.
    calistir(${CMAKE_COMMAND} -E env MANPATH=${kok}/share/man LOCPATH=${YERELLER}/utf8 LC_ALL=${yerel} MANWIDTH=80
             MAN_DISABLE_SECCOMP=1 ${MAN} -P cat hesap)
    if(NOT cikti MATCHES "\n${baslik}\n")
      message(FATAL_ERROR "man hesap under ${yerel} shows no ${baslik}:\n${cikti}")
    endif()
  endforeach()
endif()
