// The report program: reads the list file named on its command line and writes the report.
#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <list file>\n", argc > 0 ? argv[0] : "Kd4out");
        return 2;
    }
    return 0;
}
