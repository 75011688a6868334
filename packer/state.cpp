// What the parts of a run share: the role start-up chose, whether a
// graphics mode is on, the output name, "/force" and "/html", and the
// container read from the program's own file.  Only data lives here, at the ground floor,
// so that every part may read it without calling another part.
#include "packer/pack.h"

uint16_t is_viewer = 0;
uint16_t graphics_active = 0;
char output_name[OUTPUT_NAME_SIZE];
uint16_t pack_force = 0;
uint16_t pack_html = 0;

char self_path[SELF_PATH_SIZE];
FILE* self_file = nullptr;
int32_t self_length = 0;
Trailer trailer;
DirectoryRecord* directory = nullptr;
