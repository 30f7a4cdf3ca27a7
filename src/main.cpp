#include "entry.h"

int main(int argc, char** argv) { return vandrel::run_entry(argc, argv); }
