# The sequencer and driver on the stand-in PC.
target_link_libraries(${name} PRIVATE music)
