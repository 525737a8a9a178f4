// tubewall: the true wall thickness of a tube measured with an outside
// micrometer whose flat anvil rests inside it.
#include <cstdio>

#include "wall.hpp"

int main() { return tubewall::run_dialogue(stdin, stdout, stderr); }
