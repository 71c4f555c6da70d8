# Makes the German language library of the program's resource archive, a resource-only
# library: from its resource script (strings, pictures, dialogs) by the cross tools when
# they are there, else with the strings alone on a scratch simulated system (winsim
# mkstrings).
#   -DWINSIM=<winsim> -DWORK=<scratch root> -DOUT=<output file>
#   [-DWINDRES=<windres> -DPELD=<PE linker> -DSCRIPT=<rc> -DLANGUAGE_DIR=<its folder>
#    -DPROGRAM_DIR=<the program's resources, for the pictures>]
if(WINDRES AND PELD)
  set(includes -I ${LANGUAGE_DIR} -I ${PROGRAM_DIR})
  file(MAKE_DIRECTORY ${WORK})
  execute_process(COMMAND ${WINDRES} ${includes} ${SCRIPT} -O coff -o ${WORK}/language.res.o
                  RESULT_VARIABLE compiled)
  if(NOT compiled EQUAL 0)
    message(FATAL_ERROR "windres failed on ${SCRIPT}")
  endif()
  execute_process(COMMAND ${PELD} -shared -e 0 -o ${OUT} ${WORK}/language.res.o RESULT_VARIABLE linked)
  if(NOT linked EQUAL 0)
    message(FATAL_ERROR "linking the language library failed")
  endif()
  return()
endif()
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
