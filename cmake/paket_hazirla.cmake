# SPDX-License-Identifier: MIT
# Run by CPack on its staging tree before packaging: Debian ships manual pages and the changelog
# compressed, reproducibly (-n: no name or time in the header), and binaries without the
# compilers' .comment notes.
file(GLOB_RECURSE sikistirilacak "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*.1"
     "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*changelog")
foreach(dosya IN LISTS sikistirilacak)
  execute_process(COMMAND gzip -9nf "${dosya}" RESULT_VARIABLE sonuc)
  if(NOT sonuc EQUAL 0)
    message(FATAL_ERROR "gzip ${dosya}: ${sonuc}")
  endif()
endforeach()
if(CPACK_HESAP_OBJCOPY)
  file(GLOB programlar "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*/bin/*" "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/bin/*")
  foreach(program IN LISTS programlar)
    execute_process(COMMAND "${CPACK_HESAP_OBJCOPY}" --remove-section=.comment "${program}" RESULT_VARIABLE sonuc)
    if(NOT sonuc EQUAL 0)
      message(FATAL_ERROR "objcopy ${program}: ${sonuc}")
    endif()
  endforeach()
endif()
