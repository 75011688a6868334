# List files for a small packager made from KELVOR's tail; the seeds are lists.
target_compile_definitions(${name} PRIVATE KELVOR_PACKAGER="$<TARGET_FILE_DIR:kelvor_program>/KELVOR")
set(kelvor_seeds lists)
include(${CMAKE_CURRENT_LIST_DIR}/kelvor_fuzz.cmake)
