/*
 * Hands the arguments to runApplication() and returns its exit code.
 */
#include "application.hpp"

int main(int argc, char** argv) { return velkor::runApplication(argc, argv); }
