#pragma once
// Figures for bench/measure-figures. With UNSEEN_PRINT_FIGURES set, the game prints "name value"
// lines on stdout: the wall clock when the first frame has been shown, the resident memory, and
// the start's timeline, "start_<step>_epoch <seconds since 1970>" at the end of each step, so the
// script can say where the time from the launch goes.
namespace unseen {

bool PrintFiguresOn();
// Marks the end of `step` (a word: letters, digits and '_').
void MarkStartStep(const char* step);

}  // namespace unseen
