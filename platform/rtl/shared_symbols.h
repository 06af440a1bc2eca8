// The symbols a module opened at run time calls back into. The build hides
// every symbol of our own; these stay visible, and a program that opens such
// a module exports them (only them) to it. One copy of each then serves the
// program and the module: the same class records, type information, live
// objects and exception types on both sides.
#pragma once

#define VELKO_SHARED __attribute__((visibility("default")))
