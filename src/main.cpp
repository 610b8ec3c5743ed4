/*
 * Completes start_up() with the command line before it enters backend().
 */
#include "driver/main.h"

#include "driver/backend.h"

int main(int argc, char** argv) {
    varlo::start_up(argc, argv);
    varlo::backend();
}
