// stb_image_write's implementation (screenshots are PNGs), compiled here alone and never in a batch, so
// no file of a batch can include the header before it and hide the implementation behind its guard.
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>
