#include "QZStartupUnit.h"

int main(int argc, char* argv[]) { return QZRunProgram(argc, argv); }
