# Makes rhosq.1 with help2man from `rhosq --help` and `rhosq --version`,
# with a section holding the help of every subcommand.
#   cmake -DHELP2MAN=... -DPROGRAM=... -DSUBCOMMANDS=a,b -DOUTPUT=... -P man.cmake
string(REPLACE "," ";" SUBCOMMANDS "${SUBCOMMANDS}")
set(include_file ${OUTPUT}.sections)
set(text "[SUBCOMMANDS]\n")
foreach(sub IN LISTS SUBCOMMANDS)
  execute_process(COMMAND ${PROGRAM} ${sub} --help OUTPUT_VARIABLE help RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${PROGRAM} ${sub} --help ended with ${status}")
  endif()
  # Roff: a backslash is \e, a line may not start with a control character.
  string(REPLACE "\\" "\\e" help "${help}")
  string(REGEX REPLACE "(^|\n)([.'])" "\\1\\\\&\\2" help "${help}")
  string(APPEND text ".SS \"rhosq ${sub}\"\n.nf\n${help}.fi\n")
endforeach()
file(WRITE ${include_file} "${text}")
execute_process(
  COMMAND ${HELP2MAN} --no-info --section=1
          "--name=exact inference on the squared multiple correlation"
          --include=${include_file} --output=${OUTPUT} ${PROGRAM}
  RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "help2man ended with ${status}")
endif()
