#include <cstdio>

// The stand-in slicer: until it slices, it only tells how it is called.
int main()
{
    std::fprintf(stderr, "usage: rarorara <output.gcode> --config <config-fdm.cfg> --maxsize <x,y,z> "
                         "--model <file> [model options] ...\n");
    return 2;
}
