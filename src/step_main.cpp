/*
 * Passes the command line to run_step_entry and returns its result as exit code.
 */
#include "step/step_entry.h"

int main(int argc, char** argv) {
    return vandrel::exit_code(vandrel::step::run_step_entry(argc, argv));
}
