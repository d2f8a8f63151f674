/*
 * Hands the command line to WhiskerlyApp::main and returns its exit code.
 */
#include "WhiskerlyApp.h"

int main(int argc, char* argv[])
{
    return WhiskerlyApp::main(argc, argv);
}
