# Containers over the linked program's image; the seeds are real tails.
target_compile_definitions(${name} PRIVATE KELVOR_PROGRAM="$<TARGET_FILE:kelvor_program>")
set(kelvor_seeds tails)
include(${CMAKE_CURRENT_LIST_DIR}/kelvor_fuzz.cmake)
