// stb_truetype's implementation (the font rasteriser), compiled here alone and never in a batch, for the
// same reason as StbRectPack.cpp.
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb/stb_truetype.h>
