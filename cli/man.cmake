# Makes rhosq.1 with help2man from `rhosq --help` and `rhosq --version`,
# with a section holding the help of every subcommand: each question the
# program lists (`rhosq questions --format csv`), then batch and questions.
#   cmake -DHELP2MAN=... -DPROGRAM=... -DOUTPUT=... -P man.cmake
execute_process(COMMAND ${PROGRAM} questions --format csv OUTPUT_VARIABLE listed
                RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${PROGRAM} questions ended with ${status}")
endif()
string(REGEX MATCHALL "\n[^,\n]+" names "${listed}")
set(SUBCOMMANDS "")
foreach(name IN LISTS names)
  string(STRIP "${name}" name)
  list(APPEND SUBCOMMANDS ${name})
endforeach()
list(APPEND SUBCOMMANDS batch questions)
set(include_file ${OUTPUT}.sections)
set(text "[SUBCOMMANDS]\n")
set(examples "[=EXAMPLES]\n.nf\n")
foreach(sub IN LISTS SUBCOMMANDS)
  execute_process(COMMAND ${PROGRAM} ${sub} --help OUTPUT_VARIABLE help RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${PROGRAM} ${sub} --help ended with ${status}")
  endif()
  # Roff: a backslash is \e, a line may not start with a control character.
  string(REPLACE "\\" "\\e" help "${help}")
  string(REGEX REPLACE "(^|\n)([.'])" "\\1\\\\&\\2" help "${help}")
  string(APPEND text ".SS \"rhosq ${sub}\"\n.nf\n${help}.fi\n")
  if(help MATCHES "Example:\n  ([^\n]*)")
    string(APPEND examples "${CMAKE_MATCH_1}\n")
  endif()
endforeach()
string(APPEND text "[EXIT STATUS]\n"
  "0: every row was computed and written (a row whose answer is not valid says so "
  "in its status column).\n.br\n"
  "1: the output (standard output, or the file of --output) could not be written, "
  "or memory ran out; a file of --output is then left as it was.\n.br\n"
  "2: an unknown subcommand or option, an option or a value outside its domain, or "
  "a batch file that cannot be read or has a bad header; one line on standard error "
  "names it (with the nearest known name where there is one, and the usage where the "
  "command line was not understood), nothing is written to the output.\n")
file(WRITE ${include_file} "${text}${examples}.fi\n")
execute_process(
  COMMAND ${HELP2MAN} --no-info --section=1
          "--name=exact inference on the squared multiple correlation"
          --include=${include_file} --output=${OUTPUT} ${PROGRAM}
  RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "help2man ended with ${status}")
endif()
