// A traced scene: three balls on a chequered floor under an evening sky.
// Its palette and the keys it reads are told in picgen_scene.cpp.
#pragma once

#include "picgen_canvas.h"
#include "picgen_description.h"

void generate_scene(const Description& d, Picture& p);
