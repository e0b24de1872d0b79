// Qt's PDF engine deflates every page at zlib's default level, which on a report's content
// streams takes about as long as painting them. The fastest level writes files a little larger in
// a fraction of the time. This definition takes the place of zlib's for the whole program it is
// linked into (the viewer, not the main program); only a stream begun at the default level is
// changed.
#include <zlib.h>

extern "C" int deflateInit_(z_streamp strm, int level, const char* version, int streamSize)
{
    return deflateInit2_(strm, level == Z_DEFAULT_COMPRESSION ? Z_BEST_SPEED : level, Z_DEFLATED, MAX_WBITS, 8,
                         Z_DEFAULT_STRATEGY, version, streamSize);
}
