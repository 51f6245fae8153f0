#pragma once
// Xlib's compose table, which the game does not use.

namespace unseen {

// Call first thing in main, before other threads start (it sets an environment variable). On X11,
// SDL opens Xlib's local input method when the window system starts, and that parses the locale's
// whole compose table (~6000 lines for a UTF-8 locale: about 20 ms of a 2-core start, before the
// window can open). The table only turns dead-key and Compose-key sequences into typed text; the
// game reads keys, never typed text, so it is pointed at an empty table. A table the player chose
// (XCOMPOSEFILE already set) is kept. Should the game ever take typed text, drop this.
void SkipXComposeTable();

}  // namespace unseen
