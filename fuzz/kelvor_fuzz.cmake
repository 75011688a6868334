# What KELVOR's fuzz targets share: the whole program, and seeds written
# by container_seeds (kind ${kelvor_seeds}) after each build.
target_link_libraries(${name} PRIVATE packer picture svga)
add_dependencies(${name} kelvor container_seeds)
add_custom_command(TARGET ${name} POST_BUILD
                   COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/corpus_${name}
                   COMMAND container_seeds ${kelvor_seeds} ${CMAKE_CURRENT_BINARY_DIR}/corpus_${name})
