# Makes the package's driver binaries with version resources on a scratch simulated
# system (winsim mkversion) and copies them into the package folder.
#   -DWINSIM=<winsim> -DWORK=<scratch root> -DOUT=<package folder>
# The driver version number is the upper 32 bits of the file version: 0.3.x.y is a
# user-mode (version 3) driver file.
file(REMOVE_RECURSE ${WORK})
execute_process(COMMAND ${WINSIM} --root ${WORK} create RESULT_VARIABLE created OUTPUT_QUIET)
if(NOT created EQUAL 0)
  message(FATAL_ERROR "winsim create failed")
endif()
set(company "CompanyName=Tavrine Scientific")
foreach(arch x64 x86)
  file(MAKE_DIRECTORY ${WORK}/drives/c/pkg/${arch})
  foreach(spec "tvdzt4.dll|0.3.7.4|ProductVersion=7.4.3.10" "tvuzt4.dll|0.3.7.4|ProductVersion=7.4.3.10"
               "tvtlmon.dll|5.1.2.0|ProductVersion=5.1.2.0"
               "Tavrine_TCPIP_PortMonitor.dll|1.3.0.0|ProductVersion=1.3.0.0"
               "Tavrine_TCPIP_PortMonitorUI.dll|1.3.0.0|ProductVersion=1.3.0.0")
    string(REPLACE "|" ";" parts "${spec}")
    list(GET parts 0 name)
    list(GET parts 1 version)
    list(GET parts 2 product)
    execute_process(COMMAND ${WINSIM} --root ${WORK} mkversion "C:\\pkg\\${arch}\\${name}" ${version} ${company}
                            ${product} RESULT_VARIABLE made OUTPUT_QUIET)
    if(NOT made EQUAL 0)
      message(FATAL_ERROR "winsim mkversion ${name} failed")
    endif()
  endforeach()
  file(MAKE_DIRECTORY ${OUT}/${arch})
  file(GLOB binaries ${WORK}/drives/c/pkg/${arch}/*)
  file(COPY ${binaries} DESTINATION ${OUT}/${arch})
endforeach()
