/*
 * Passes the arguments on with the default screen, the terminal.
 */
#include "app/kartei_app.h"

int main(int argc, char** argv) { return app::KarteiMain(argc, argv); }
