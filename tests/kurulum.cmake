# What a user gets from an installation: KIP=kurulum installs the build with cmake --install into
# a scratch prefix, KIP=paket builds the .deb with CPack and unpacks it with dpkg -x.  Either way the
# installed program must answer a dialogue, and its manual pages must be there and, where man-db
# is installed, found by `man hesap` in English and, under a Turkish locale, in Turkish.
#
#   cmake -DKIP=kurulum|paket -DYAPI=<build dir> -DHEDEF=<scratch dir> -DYERELLER=<test locales> -P kurulum.cmake

function(calistir)
  execute_process(COMMAND ${ARGV} RESULT_VARIABLE sonuc OUTPUT_VARIABLE cikti ERROR_VARIABLE hata)
  if(NOT sonuc EQUAL 0)
    message(FATAL_ERROR "${ARGV}: ${sonuc}\n${cikti}\n${hata}")
  endif()
  set(cikti "${cikti}" PARENT_SCOPE)
endfunction()

file(REMOVE_RECURSE "${HEDEF}")
if(KIP STREQUAL "kurulum")
  set(kok "${HEDEF}/kok")
  calistir(${CMAKE_COMMAND} --install "${YAPI}" --prefix "${kok}")
  set(kilavuzlar "${kok}/share/man/man1/hesap.1" "${kok}/share/man/tr/man1/hesap.1")
elseif(KIP STREQUAL "paket")
  calistir(cpack -G DEB -B "${HEDEF}/paket" --config "${YAPI}/CPackConfig.cmake")
  file(GLOB deb "${HEDEF}/paket/*.deb")
  calistir(dpkg-deb --field "${deb}" Version Depends)
  if(NOT cikti MATCHES "Version: 0~alpha5\n" OR NOT cikti MATCHES "Depends: [^\n]*libc6")
    message(FATAL_ERROR "unexpected control fields:\n${cikti}")
  endif()
  set(kok "${HEDEF}/kok/usr")
  calistir(dpkg -x "${deb}" "${HEDEF}/kok")
  set(kilavuzlar "${kok}/share/man/man1/hesap.1.gz" "${kok}/share/man/tr/man1/hesap.1.gz")
else()
  message(FATAL_ERROR "KIP must be kurulum or paket")
endif()

foreach(kilavuz IN LISTS kilavuzlar)
  if(NOT EXISTS "${kilavuz}")
    message(FATAL_ERROR "missing ${kilavuz}")
  endif()
endforeach()

file(WRITE "${HEDEF}/girdi" "+ 2 3\nu 2 10\ne\n")
execute_process(COMMAND ${CMAKE_COMMAND} -E env LOCPATH=${YERELLER}/utf8 "${kok}/bin/hesap"
                INPUT_FILE "${HEDEF}/girdi" RESULT_VARIABLE sonuc OUTPUT_VARIABLE cikti)
if(NOT sonuc EQUAL 0 OR NOT cikti MATCHES "\n Cevap: 5\n.*\n Cevap: 1024\n")
  message(FATAL_ERROR "the installed program answered (${sonuc}):\n${cikti}")
endif()

find_program(MAN man)
if(MAN)
  foreach(dil "C;DESCRIPTION" "tr_TR.UTF-8;AÇIKLAMA")
    list(GET dil 0 yerel)
    list(GET dil 1 baslik)
    calistir(${CMAKE_COMMAND} -E env MANPATH=${kok}/share/man LOCPATH=${YERELLER}/utf8 LC_ALL=${yerel} MANWIDTH=80
             ${MAN} -P cat hesap)
    if(NOT cikti MATCHES "\n${baslik}\n")
      message(FATAL_ERROR "man hesap under ${yerel} shows no ${baslik}:\n${cikti}")
    endif()
  endforeach()
endif()
