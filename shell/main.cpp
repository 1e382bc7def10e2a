// tessaro: the desktop program.

#include "shell/program.h"

int main(int argc, char** argv) { return tessaro::ui::RunProgram(argc, argv); }
