// Runs a program with arguments (never through a shell) and collects both of its output streams
// and its exit status.
#pragma once
