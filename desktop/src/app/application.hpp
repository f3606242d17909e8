#pragma once

namespace velkor {

// The process entry point of the host (see main.cpp).
int runApplication(int argc, char** argv);

}  // namespace velkor
