# The decoder; the seed corpus is the decoder tests' pictures for the
# 320x200 screen, written by gif_corpus after each build of the target.
target_link_libraries(${name} PRIVATE picture)
add_dependencies(${name} gif_corpus)
add_custom_command(TARGET ${name} POST_BUILD
  COMMAND gif_corpus ${CMAKE_CURRENT_BINARY_DIR}/corpus_${name}
  COMMENT "Writing the GIF test pictures into corpus_${name}")
