/*
 * Passes the arguments after the program name to run_program.
 */
#include <string>
#include <vector>

#include "host/program.h"

int main(int argc, char** argv) {
  return zephion::run_program(std::vector<std::string>(argv + 1, argv + argc));
}
