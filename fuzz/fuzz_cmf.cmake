# The sequencer and driver; the seed songs are written after each build.
target_link_libraries(${name} PRIVATE music)
add_dependencies(${name} cmf_corpus)
add_custom_command(TARGET ${name} POST_BUILD
                   COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/corpus_${name}
                   COMMAND cmf_corpus ${CMAKE_CURRENT_BINARY_DIR}/corpus_${name})
