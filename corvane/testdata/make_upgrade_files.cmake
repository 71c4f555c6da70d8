# Makes the driver binaries of the upgrade driver set (version 6.6) on a scratch
# simulated system (winsim mkversion) and copies them into the set's folder.
#   -DWINSIM=<winsim> -DWORK=<scratch root> -DOUT=<upgrade set folder>
file(REMOVE_RECURSE ${WORK})
execute_process(COMMAND ${WINSIM} --root ${WORK} create RESULT_VARIABLE created OUTPUT_QUIET)
if(NOT created EQUAL 0)
  message(FATAL_ERROR "winsim create failed")
endif()
foreach(arch x64 x86)
  file(MAKE_DIRECTORY ${WORK}/drives/c/pkg/${arch})
  foreach(name tvdzt4.dll tvuzt4.dll)
    execute_process(COMMAND ${WINSIM} --root ${WORK} mkversion "C:\\pkg\\${arch}\\${name}" 0.3.6.6
                            "CompanyName=Tavrine Scientific" ProductVersion=6.6 RESULT_VARIABLE made OUTPUT_QUIET)
    if(NOT made EQUAL 0)
      message(FATAL_ERROR "winsim mkversion ${name} failed")
    endif()
  endforeach()
  file(MAKE_DIRECTORY ${OUT}/${arch})
  file(GLOB binaries ${WORK}/drives/c/pkg/${arch}/*)
  file(COPY ${binaries} DESTINATION ${OUT}/${arch})
endforeach()
