# The decoder, the tests' giflib reference (for DGifSlurp) and giflib.
target_sources(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests/picture/gif_reference.cpp)
target_link_libraries(${name} PRIVATE picture GIF::GIF)
