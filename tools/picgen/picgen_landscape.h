// A landscape at sundown: sky, sun, mountains, a lake and pines.
// Its palette and the keys it reads are told in picgen_landscape.cpp.
#pragma once

#include "picgen_canvas.h"
#include "picgen_description.h"

void generate_landscape(const Description& d, Picture& p);
