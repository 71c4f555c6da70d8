# Makes the German language library of the program's resource archive (a resource-only
# library with the program's strings) on a scratch simulated system (winsim mkstrings).
#   -DWINSIM=<winsim> -DWORK=<scratch root> -DOUT=<output file>
file(REMOVE_RECURSE ${WORK})
execute_process(COMMAND ${WINSIM} --root ${WORK} create RESULT_VARIABLE created OUTPUT_QUIET)
if(NOT created EQUAL 0)
  message(FATAL_ERROR "winsim create failed")
endif()
execute_process(COMMAND ${WINSIM} --root ${WORK} mkstrings "C:\\language.dll" "102=Tavrine Corvane (Deutsch)"
                        "153=Die Datei '%1' ist nicht vorhanden."
                        "173=Die Druckwarteschlange konnte nicht gestartet werden."
                RESULT_VARIABLE made OUTPUT_QUIET)
if(NOT made EQUAL 0)
  message(FATAL_ERROR "winsim mkstrings failed")
endif()
file(COPY_FILE ${WORK}/drives/c/language.dll ${OUT})
