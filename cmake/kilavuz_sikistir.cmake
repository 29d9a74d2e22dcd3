# Run by CPack on its staging tree before packaging: Debian ships manual pages compressed.
file(GLOB_RECURSE kilavuzlar "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*.1")
foreach(kilavuz IN LISTS kilavuzlar)
  execute_process(COMMAND gzip -9nf "${kilavuz}" RESULT_VARIABLE sonuc)
  if(NOT sonuc EQUAL 0)
    message(FATAL_ERROR "gzip ${kilavuz}: ${sonuc}")
  endif()
endforeach()
