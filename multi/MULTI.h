#pragma once

// The whole run: reads the job from QZ.INP in the current directory, runs
// the chosen procedure for every request, writes the result records to
// QZ.OUT and stops the console.  Returns the exit status 0; a read, file or
// mathematical error ends the process with its report and status 1 instead.
int MULTI();
