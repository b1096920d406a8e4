# Renders the Markdown guide with cmark into one HTML page: the page's head (styles inline),
# then the rendered body. Run as: cmake -DCMARK=... -DSOURCE=... -DHEAD=... -DOUTPUT=... -P
# --unsafe keeps the guide's own HTML tables, which CommonMark has no syntax for.
execute_process(COMMAND ${CMARK} --smart --unsafe ${SOURCE} OUTPUT_VARIABLE body RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cmark failed on ${SOURCE}")
endif()
file(READ ${HEAD} head)
file(WRITE ${OUTPUT} "${head}${body}</main>\n</body>\n</html>\n")
