#pragma once
// The thumbnailer runs on every icon a file manager shows, downloads included. Besides the
// decoders' own budget it runs inside walls of its own, so that a fault they miss still
// ends in a refusal. Measured: a thumbnail of an everyday icon takes 0.05 s; the largest
// icon the decoder accepts (its whole budget, 16 megapixels of PNG) needs at most 180 MB
// of address space and 1.2 s. The walls leave room for a slower machine and for the file
// itself, and stop anything far beyond.
#include "platform/ProcessWalls.h"

namespace tessary::cli {

constexpr ProcessWalls ThumbnailWalls{512LL * 1024 * 1024, 5};

} // namespace tessary::cli
