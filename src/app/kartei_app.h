// kartei's main as a library function, so tests can run the whole program.
#pragma once

namespace app {

enum class Screen { Terminal, Installed };

// Screen::Terminal takes the terminal; Screen::Installed stays on the
// display and input installed (the headless ones in tests).
int KarteiMain(int argc, char** argv, Screen screen = Screen::Terminal);

}  // namespace app
