# SPDX-License-Identifier: MIT
# What a user gets from an installation: KIP=kurulum installs the build with cmake --install into
# a scratch prefix, KIP=paket builds the .deb with CPack and unpacks it with dpkg -x.  Either way the
# installed program must answer a dialogue, and its manual pages must be there and, where man-db
# is installed, found by `man hesap` in English and, under a Turkish locale, in Turkish.
#
# The package is also checked as Debian checks one: its copyright and changelog files, lintian
# where it is installed, and a second build from a copy of the source in another folder, later,
# which must give the same bytes (SOURCE_DATE_EPOCH from the last commit, as reproducible builds
# set it).
#
#   cmake -DKIP=kurulum|paket -DYAPI=<build dir> -DHEDEF=<scratch dir> -DYERELLER=<test locales>
#         -DKAYNAK=<source dir> -DSURUM=<package version> -DDUZENLEME=<built with libedit>
#         [-DCALISTIRICI=<emulator for a cross build>] [-DBUYUK_SONLU=ON] -P kurulum.cmake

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
  if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
    execute_process(COMMAND git -C "${KAYNAK}" log -1 --format=%ct OUTPUT_VARIABLE zaman
                    OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    if(NOT zaman)
      set(zaman 1797552000) # a source without its history
    endif()
    set(ENV{SOURCE_DATE_EPOCH} "${zaman}")
  endif()
  calistir(cpack -G DEB -B "${HEDEF}/paket" --config "${YAPI}/CPackConfig.cmake")
  file(GLOB deb "${HEDEF}/paket/*.deb")
  calistir(dpkg-deb --field "${deb}" Version Depends)
  if(NOT cikti MATCHES "Version: ${SURUM}\n" OR NOT cikti MATCHES "Depends: [^\n]*libc6"
     OR (DUZENLEME AND NOT cikti MATCHES "Depends: [^\n]*libedit2"))
    message(FATAL_ERROR "unexpected control fields:\n${cikti}")
  endif()
  set(kok "${HEDEF}/kok/usr")
  calistir(dpkg -x "${deb}" "${HEDEF}/kok")
  set(kilavuzlar "${kok}/share/man/man1/hesap.1.gz" "${kok}/share/man/tr/man1/hesap.1.gz")

  file(READ "${kok}/share/doc/hesap/copyright" telif)
  if(NOT telif MATCHES "^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"
     OR NOT telif MATCHES "\nCopyright: [0-9]+ hesap developers\nLicense: Expat\n Permission is hereby granted")
    message(FATAL_ERROR "the copyright file is not the machine-readable one with the licence:\n${telif}")
  endif()
  calistir(gzip -dc "${kok}/share/doc/hesap/changelog.gz")
  if(NOT cikti MATCHES "^hesap \\(${SURUM}\\) ")
    message(FATAL_ERROR "the changelog does not begin with version ${SURUM}:\n${cikti}")
  endif()

  # A debug build is no release: it lacks the hardening lintian looks for, and the sanitizers
  # write the source's path into the binary.  Those two checks are for release builds.
  load_cache("${YAPI}" READ_WITH_PREFIX ilk_ CMAKE_BUILD_TYPE CMAKE_CXX_COMPILER CMAKE_CXX_FLAGS CMAKE_GENERATOR)
  if(ilk_CMAKE_BUILD_TYPE STREQUAL "Debug")
    message(STATUS "a debug build: lintian and the second build are left out")
  else()
    find_program(LINTIAN lintian)
    if(LINTIAN)
      execute_process(COMMAND ${LINTIAN} --pedantic -I --tag-display-limit 0 "${deb}" OUTPUT_VARIABLE cikti
                      ERROR_VARIABLE hata RESULT_VARIABLE sonuc)
      if(NOT sonuc EQUAL 0 OR cikti MATCHES "(^|\n)[EWIPX]: ")
        message(FATAL_ERROR "lintian (${sonuc}):\n${cikti}${hata}")
      endif()
    endif()

    # The same package again, from a copy of the source built in another folder.
    file(COPY "${KAYNAK}/" DESTINATION "${HEDEF}/kaynak" PATTERN ".git" EXCLUDE PATTERN "build*" EXCLUDE)
    calistir(${CMAKE_COMMAND} -S "${HEDEF}/kaynak" -B "${HEDEF}/yapi" -G "${ilk_CMAKE_GENERATOR}"
             "-DCMAKE_BUILD_TYPE=${ilk_CMAKE_BUILD_TYPE}" "-DCMAKE_CXX_COMPILER=${ilk_CMAKE_CXX_COMPILER}"
             "-DCMAKE_CXX_FLAGS=${ilk_CMAKE_CXX_FLAGS}" -DBUILD_TESTING=OFF)
    calistir(cpack -G DEB -B "${HEDEF}/paket2" --config "${HEDEF}/yapi/CPackConfig.cmake")
    file(GLOB deb2 "${HEDEF}/paket2/*.deb")
    file(SHA256 "${deb}" ozet)
    file(SHA256 "${deb2}" ozet2)
    if(NOT ozet STREQUAL ozet2)
      message(FATAL_ERROR "two builds of the same source gave different packages:\n  ${deb}\n  ${deb2}")
    endif()
  endif()
else()
  message(FATAL_ERROR "KIP must be kurulum or paket")
endif()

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
    calistir(${CMAKE_COMMAND} -E env MANPATH=${kok}/share/man LOCPATH=${YERELLER}/utf8 LC_ALL=${yerel} MANWIDTH=80
             ${MAN} -P cat hesap)
    if(NOT cikti MATCHES "\n${baslik}\n")
      message(FATAL_ERROR "man hesap under ${yerel} shows no ${baslik}:\n${cikti}")
    endif()
  endforeach()
endif()
