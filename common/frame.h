#pragma once
// The screen frame every screen of KV6C and KV6R starts with, video page flipping, the program
// start-up of the display flags and the screen reset on returning to the operating system.
//
// Layout: row 1 header bar (date, company name, product title), row 24 message line
// (common/messages.h), row 25 footer bar (" ESC=RETURN " at column 1, " F10=QUIT " at column
// 70). The footer leaves the letter "E" at row 25, column 2; KV6C reads it to tell a return
// from another program from a cold start.
#include <string>
#include <string_view>

#include "common/colours.h"
#include "common/runtime.h"
#include "platform/clock.h"

namespace kv6 {

inline constexpr int kHeaderRow = 1;
inline constexpr int kMessageRow = 24;
inline constexpr int kFooterRow = 25;
inline constexpr std::string_view kProductTitle = " ADVANCED VELTRANE 6 ";
inline constexpr std::string_view kFooterReturn = " ESC=RETURN ";
inline constexpr std::string_view kFooterQuit = " F10=QUIT ";
inline constexpr int kDateColumn = 2;
inline constexpr int kCompanyColumn = 20;
inline constexpr int kTitleColumn = 55;
inline constexpr int kQuitColumn = 70;
inline constexpr std::size_t kCompanyNameWidth = 40;

// Call first thing in every program's run(): derives `useColour` and `usePages` from session
// `displayMode`, puts the active page to 0 and clears the trap's and the form engine's flags.
// With pages the screen's active page becomes page 0 (the shown page is left alone, so what
// the previous program left stays in view); without pages drawing goes to the page in view.
void startProgram(Runtime& rt);

// With `usePages`: the active page flips (0 <-> 1) and the other page is made visible, so the
// old screen stays in view while the new one is drawn. Without pages nothing happens.
void flipPage(Runtime& rt);
// With `usePages`: makes the page being drawn the visible page (the form engine calls it when
// it starts taking keys). Without pages nothing happens.
void showActivePage(Runtime& rt);

// The date as the header shows it: "mm-dd-yyyy".
std::string frameDate(const DateTime& date);

// Draws the frame: flip the page (with pages), cursor hidden, screen colours, clear, clear the
// eleven function-key flags, title-coloured bars on row 1 (80 cells) and row 25 (79 cells, so
// the screen does not scroll), then in accent colours the date, `companyName` (at most 40
// characters; the product title is drawn after it and covers characters 36-40), the product
// title and the two footer texts. Leaves the accent colours set; the caller sets its own.
void drawFrame(Runtime& rt);

// White on black, black border, page 0 active and visible, cleared, cursor shown.
void resetScreen(TextScreen& screen);

// Resets the screen and returns to the operating system (throws QuitSignal).
[[noreturn]] void returnToSystem(Runtime& rt);

// F10 on a form of KV6C or KV6R: in demo mode (session `demoScript` not "") closes all files
// and hands over to KV6D; otherwise returns to the operating system.
[[noreturn]] void quitPackage(Runtime& rt);

}  // namespace kv6
