# Turns a UTF-8 text with LF line ends into code page 932 with CR LF, as a Japanese Windows
# shows plain text; with -DUTF8=ON (a file a program reads as UTF-8, such as a plan file) into
# CR LF alone. Run as: cmake -DSOURCE=... -DOUTPUT=... [-DUTF8=ON] -P
find_program(ICONV iconv REQUIRED)
file(READ ${SOURCE} text)
string(REPLACE "\r\n" "\n" text "${text}")
string(REPLACE "\n" "\r\n" text "${text}")
if(UTF8)
  file(WRITE ${OUTPUT} "${text}")
  return()
endif()
file(WRITE ${OUTPUT}.utf8 "${text}")
execute_process(COMMAND ${ICONV} -f UTF-8 -t CP932 INPUT_FILE ${OUTPUT}.utf8 OUTPUT_FILE ${OUTPUT}
                RESULT_VARIABLE status)
file(REMOVE ${OUTPUT}.utf8)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${SOURCE} is not text that code page 932 can hold")
endif()
