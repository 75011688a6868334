# The whole of KELVOR, over the linked program's image; the seeds are the
# tails of real containers, written after each build.
target_link_libraries(${name} PRIVATE packer picture svga)
target_compile_definitions(${name} PRIVATE KELVOR_PROGRAM="$<TARGET_FILE:kelvor_program>")
add_dependencies(${name} kelvor_program container_seeds)
add_custom_command(TARGET ${name} POST_BUILD
                   COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/corpus_${name}
                   COMMAND container_seeds tails ${CMAKE_CURRENT_BINARY_DIR}/corpus_${name})
