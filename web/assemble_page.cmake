# One page from the shell, the program's script and the program itself
# (gzip and base64): cmake -DSHELL= -DSCRIPT= -DWASM= -DOUT= -P assemble_page.cmake
file(READ ${SHELL} page)
file(READ ${SCRIPT} script)
file(READ ${WASM} wasm)
string(FIND "${script}" "</script" inside)
if(NOT inside EQUAL -1)
  message(FATAL_ERROR "${SCRIPT} holds </script, which would end the page's script early")
endif()
string(REPLACE "<!--KELVOR-WASM-->" "${wasm}" page "${page}")
string(REPLACE "<!--KELVOR-SCRIPT-->" "${script}" page "${page}")
file(WRITE ${OUT} "${page}")
