// Stands for a second marvolen that opened a copy: holds the copy's sub-folder until its input is closed.
// Usage: linkcopies_helper <store folder> <copy path>; prints "held" or "failed".
#include "library/linkcopies.h"

#include <cstdio>

#include <QString>

int main(int argc, char **argv)
{
    if (argc != 3)
        return 2;
    library::LinkCopies copies(QString::fromLocal8Bit(argv[1]));
    const bool held = copies.hold(QString::fromLocal8Bit(argv[2]));
    std::puts(held ? "held" : "failed");
    std::fflush(stdout);
    while (std::getchar() != EOF) {
    }
    return held ? 0 : 1;
}
