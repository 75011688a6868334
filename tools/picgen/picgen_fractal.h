// A view into the Mandelbrot set, coloured by how fast each point escapes.
// Its palette and the keys it reads are told in picgen_fractal.cpp.
#pragma once

#include "picgen_canvas.h"
#include "picgen_description.h"

void generate_fractal(const Description& d, Picture& p);
