#pragma once
// Descriptors 0, 1 and 2 are standard input, output and error whatever
// opens next: a program started with one of them closed would otherwise hand
// that number to the display connection or an output file, and a message
// meant for stderr would land in it.

namespace arms {

// Opens the null device on whichever of 0, 1 and 2 is closed. Called first
// thing, before anything else opens a descriptor. False when one stays
// closed (no null device to open).
bool OpenStandardStreams();

} // namespace arms
