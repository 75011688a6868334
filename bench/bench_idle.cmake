# bench_idle runs the test program frontend_picture on a pseudo-terminal.
target_link_libraries(${name} PRIVATE util)
add_dependencies(${name} frontend_picture)
