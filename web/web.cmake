# The web face: KELVOR's viewer and the four shows built with emscripten as
# pages for a browser.  Configured by the native build (web/CMakeLists.txt
# there) with KELVOR_NATIVE_BUILD naming it: the data the native tools made
# (the card's font, the shows' songs and pictures) is taken from there, and
# the native `embed` makes the page's notices.
#
# The stand-in PC is the native one less what needs the host's window,
# terminal, sound card and PNG library; files named web*.cpp stand in for
# them.  The system modules are built unchanged, and the layers are kept as
# natively: a system module sees pc/pc.h only.
if(NOT KELVOR_NATIVE_BUILD)
  message(FATAL_ERROR "the web face is configured by the native build (KELVOR_NATIVE_BUILD)")
endif()

# Exceptions end a program (dos_exit) as natively; ASYNCIFY lets the
# machine's waits give the browser its turn without rewriting them.
add_compile_options(-fexceptions)
# The trace names its callers by return address for addr2line on Linux; a
# page has no trace file, and asking the browser for the address on every
# port access would cost a stack walk each time.
add_compile_options("-D__builtin_return_address(level)=nullptr")

set(native_only
  frontends/window.cpp frontends/window_keys.cpp frontends/terminal.cpp frontends/terminal_draw.cpp
  frontends/terminal_graphics.cpp frontends/terminal_keys.cpp frontends/tty.cpp
  frontends/chafa_library.cpp frontends/sdl_library.cpp frontends/signals.cpp frontends/screenshot.cpp
  frontends/host_sleep.cpp fm/synth.cpp fm/audio.cpp snapshot.cpp machine_state.cpp)
file(GLOB_RECURSE pc_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/pc/*.cpp)
list(FILTER pc_sources EXCLUDE REGEX "_main\\.cpp$")
foreach(file ${native_only})
  list(REMOVE_ITEM pc_sources ${CMAKE_SOURCE_DIR}/pc/${file})
endforeach()

set(native_data ${KELVOR_NATIVE_BUILD}/shows/data)
set(notices_source ${CMAKE_BINARY_DIR}/web_notices_text.cpp)
add_custom_command(OUTPUT ${notices_source}
  COMMAND ${KELVOR_NATIVE_BUILD}/tools/embed/embed ${CMAKE_SOURCE_DIR}/web/NOTICES ${notices_source} notices_text
  DEPENDS ${CMAKE_SOURCE_DIR}/web/NOTICES
  COMMENT "Embedding the web face's notices")
add_library(pc STATIC ${pc_sources} ${KELVOR_NATIVE_BUILD}/tools/fontembed/vga_font.cpp ${notices_source})
target_include_directories(pc PRIVATE ${CMAKE_SOURCE_DIR})

kelvor_header_folder(pc_surface pc/pc.h)
add_library(pc_surface INTERFACE)
target_include_directories(pc_surface INTERFACE ${KELVOR_HEADER_FOLDERS}/pc_surface)
target_link_libraries(pc_surface INTERFACE pc)

kelvor_module(svga)
kelvor_module(picture svga)
kelvor_module(packer picture svga)
kelvor_module(music)
kelvor_module(shows music)

# The page around the program: the canvas, the keys, the sound (the OPL
# emulator in an audio worklet) and the page's own words.
file(READ ${CMAKE_SOURCE_DIR}/web/opl_require.js worklet_require)
file(READ ${CMAKE_SOURCE_DIR}/third_party/opl3/opl3.js worklet_core)
file(READ ${CMAKE_SOURCE_DIR}/web/opl_worklet.js worklet_code)
set(OPL_WORKLET "${worklet_require}\n${worklet_core}\n${worklet_code}")
file(READ ${CMAKE_SOURCE_DIR}/web/NOTICES PAGE_NOTICES)
string(REPLACE "&" "&amp;" PAGE_NOTICES "${PAGE_NOTICES}")
string(REPLACE "<" "&lt;" PAGE_NOTICES "${PAGE_NOTICES}")
file(READ ${CMAKE_SOURCE_DIR}/web/page.js PAGE_SCRIPT)
file(READ ${CMAKE_SOURCE_DIR}/web/page.css PAGE_STYLE)
set(shell ${CMAKE_BINARY_DIR}/shell.html)
configure_file(${CMAKE_SOURCE_DIR}/web/shell.html ${shell} @ONLY)

set(web_link_options
  -fexceptions -sASYNCIFY -sASYNCIFY_STACK_SIZE=65536 -sALLOW_MEMORY_GROWTH -sINITIAL_MEMORY=33554432
  -sENVIRONMENT=web -sFORCE_FILESYSTEM -sEXIT_RUNTIME "-sEXPORTED_RUNTIME_METHODS=['FS','ENV']"
  --js-library ${CMAKE_SOURCE_DIR}/web/library_web.js)

# web_page(NAME SOURCES... LIBRARIES...): NAME.html, one file.  Emscripten
# makes NAME.js and NAME.wasm; the page holds the script and the program
# compressed (gzip, then base64: a third of its size), which the page
# unpacks itself (web/page.js).
function(web_page name)
  cmake_parse_arguments(page "" "" "SOURCES;LIBRARIES" ${ARGN})
  add_executable(${name} ${page_SOURCES})
  target_link_libraries(${name} PRIVATE ${page_LIBRARIES})
  target_link_options(${name} PRIVATE ${web_link_options})
  # The page is put together after each link: a changed shell links anew.
  set_target_properties(${name} PROPERTIES SUFFIX .js LINK_DEPENDS
    "${CMAKE_SOURCE_DIR}/web/library_web.js;${shell};${CMAKE_SOURCE_DIR}/web/assemble_page.cmake")
  add_custom_command(TARGET ${name} POST_BUILD
    COMMAND sh -c "gzip -9 -n -c ${name}.wasm | base64 -w 0 > ${name}.wasm.b64"
    COMMAND ${CMAKE_COMMAND} -DSHELL=${shell} -DSCRIPT=${name}.js -DWASM=${name}.wasm.b64 -DOUT=${name}.html
            -P ${CMAKE_SOURCE_DIR}/web/assemble_page.cmake
    WORKING_DIRECTORY ${CMAKE_BINARY_DIR}
    VERBATIM)
endfunction()

# The viewer, the page KELVOR /html writes its pictures into.
web_page(viewer SOURCES ${CMAKE_SOURCE_DIR}/packer/kelvor_main.cpp LIBRARIES packer)

file(GLOB show_data_sources ${native_data}/*_song.cpp ${native_data}/*_picture.cpp
     ${native_data}/*_palette.cpp ${native_data}/*_screen.cpp)
add_library(show_data STATIC ${show_data_sources})
foreach(show picshow1 picshow2 cycleshow textshow)
  set(main ${show}_main.cpp)
  if(show MATCHES "^picshow")
    set(main picshow_main.cpp)
  endif()
  web_page(${show} SOURCES ${CMAKE_SOURCE_DIR}/shows/${main} ${native_data}/${show}_stored.cpp
           LIBRARIES shows show_data)
endforeach()
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
  ${CMAKE_SOURCE_DIR}/web/shell.html ${CMAKE_SOURCE_DIR}/web/page.js ${CMAKE_SOURCE_DIR}/web/page.css
  ${CMAKE_SOURCE_DIR}/web/opl_require.js ${CMAKE_SOURCE_DIR}/web/opl_worklet.js
  ${CMAKE_SOURCE_DIR}/third_party/opl3/opl3.js ${CMAKE_SOURCE_DIR}/web/NOTICES)
