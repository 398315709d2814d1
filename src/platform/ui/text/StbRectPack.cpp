// stb_rect_pack's implementation, compiled here alone and never in a batch: a batch that includes the
// header earlier (the picture library packs its sheets with it) would make the implementation vanish
// behind the header's guard.
#define STB_RECT_PACK_IMPLEMENTATION
#include <stb/stb_rect_pack.h>
