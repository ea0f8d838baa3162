#pragma once
// Pages of the plain report: counting lines, ending pages on printers, the screen and files
// (form feeds, single-sheet prompts and waits, clearing the screen), the page heading, new
// pages when the new page key changes, and the print interruption (ESC, then Y or N).
#include <optional>

#include "print/print_run.h"

namespace kv6::print {

// Checks the keyboard: ESC shows the interruption prompt, any other key is consumed.
void checkInterruption(PrintRun& run);
// The prompt on row 24 and its wait: "N" resumes with the prompt erased, "Y" aborts the
// printing (hands over), any other key waits again.
void interruptionPrompt(PrintRun& run);
// Closes the output and hands control back: to KV6R, or after a quick print to KV6S with
// definitionChanged 0.
[[noreturn]] void abortPrinting(PrintRun& run);

// Ends the current line of the plain report and counts it.
void endLine(PrintRun& run);
// Counts a line: checks for an interruption and ends the page when it is full.
void countLine(PrintRun& run);

// The number of lines every page heading of the job takes.
int headingLineCount(const PrintRun& run);
// True when full pages are ended by counting: the usable lines per page leave room for more
// than the heading (a smaller page would end again inside its own heading, without end).
bool pagesEndByCount(const PrintRun& run);

// The page end: page number + 1, then the page-end sequence.
void endPage(PrintRun& run);
// The page-end sequence without advancing the page number. `ending` names the page that ends
// (for the page log); by default the current page of the current frame.
void pageEndSequence(PrintRun& run, std::optional<PageEnd> ending = std::nullopt);
// The page heading at the start of a frame, after a page end and on a new page key.
void printPageHeading(PrintRun& run);
// Before a selected task is printed: a changed new page key ends the page (except before the
// first task line of the frame).
void newPageOnKeyChange(PrintRun& run, const PrintTask& task);

}  // namespace kv6::print
