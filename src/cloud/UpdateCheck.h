#pragma once

// Looks for a newer version of the program; returns at once, results arrive later on the main thread.
int checkUpdateOnline();
