// --help and --version, answered on standard output without touching the screen.
#pragma once

namespace krx {

// Returns true when the command line asked for --help or --version (the answer has been printed).
bool AnswerStandardOption(int argc, char** argv);

}  // namespace krx
