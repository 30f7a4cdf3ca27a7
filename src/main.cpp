#include "entry.h"

int main(int argc, char** argv) {
    return vandrel::exit_code(vandrel::run_entry(argc, argv));
}
