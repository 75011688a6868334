# The packager's side of KELVOR; the seeds are list files, written after
# each build.
target_link_libraries(${name} PRIVATE packer picture svga)
target_compile_definitions(${name} PRIVATE KELVOR_PACKAGER="$<TARGET_FILE_DIR:kelvor_program>/KELVOR")
add_dependencies(${name} kelvor container_seeds)
add_custom_command(TARGET ${name} POST_BUILD
                   COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/corpus_${name}
                   COMMAND container_seeds lists ${CMAKE_CURRENT_BINARY_DIR}/corpus_${name})
