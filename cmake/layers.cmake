# The layers, kept by the build.  A system module sees the stand-in PC only
# through its surface (pc/pc.h) and sees only the modules it names: each
# module's include folder is a folder of its own in the build tree holding
# one link, NAME -> the module's source folder, and the surface's holds
# pc/pc.h alone.  Including anything else from a system module fails.
set(KELVOR_HEADER_FOLDERS ${CMAKE_BINARY_DIR}/headers)

# kelvor_header_folder(NAME PATH): the include folder NAME that makes PATH
# (a file or folder under the source root) reachable as "PATH" and nothing
# more.
function(kelvor_header_folder name path)
  set(link ${KELVOR_HEADER_FOLDERS}/${name}/${path})
  get_filename_component(parent ${link} DIRECTORY)
  file(MAKE_DIRECTORY ${parent})
  file(CREATE_LINK ${CMAKE_SOURCE_DIR}/${path} ${link} SYMBOLIC)
endfunction()

# A system module: a static library of every .cpp in its folder except the
# program main files (*_main.cpp), linked against the surface and the
# modules it names.
function(kelvor_module name)
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${name}/*.cpp)
  list(FILTER sources EXCLUDE REGEX "_main\\.cpp$")
  add_library(${name} STATIC ${sources})
  kelvor_header_folder(${name} ${name})
  target_include_directories(${name} PUBLIC ${KELVOR_HEADER_FOLDERS}/${name})
  target_link_libraries(${name} PUBLIC pc_surface ${ARGN})
endfunction()
