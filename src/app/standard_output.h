#pragma once

// Whether everything written to stdout has reached it. If not, says so on
// stderr in one line that begins with `program`; `failure` is the errno of a
// write already seen to fail, if any.
bool StandardOutputWritten(const char* program, int failure = 0);

// Opens /dev/null on each of descriptors 0, 1 and 2 that is closed, so that
// nothing the program opens later (the X connection, a file it writes) takes
// one of their numbers and receives what is meant for stdin, stdout or
// stderr. Each is opened the other way round (stdin for writing, stdout and
// stderr for reading), so that using it still fails as on a closed one: a
// program whose output is closed still says it cannot write it. The first
// call of every program's main. Nothing to do on Windows, whose files are no
// descriptor numbers.
void OpenNullOnClosedStandardDescriptors();
